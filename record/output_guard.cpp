/*
 * Decides from what the file system shows whether an output path may be written, and words the
 * refusal with the absolute path.
 */
#include "output_guard.h"

#include <QDir>
#include <QFileInfo>

namespace lumetra {

std::optional<QString> OutputRefusal(const QString& path, const QString& option, bool overwrite)
{
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    // Looked at before `overwrite`, because not even --overwrite lets a file take a folder's
    // place.
    if (file.isDir())
        return QStringLiteral("--%1 %2 is a folder, not a file: name a file.").arg(option, shown);
    // A dangling link counts: writing would create whatever it points to.
    if (overwrite || (!file.exists() && !file.isSymLink()))
        return std::nullopt;
    return QStringLiteral("--%1 %2 exists already (%3 bytes); the recorder does not overwrite it. Name another "
                          "file, or add --overwrite to replace it.")
        .arg(option, shown)
        .arg(file.size());
}

}  // namespace lumetra
