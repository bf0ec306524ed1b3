/*
 * Lets a callback fill a QSaveFile and commits it, turning a failure to open, write or commit into
 * a failed outcome with the file's own error text.
 */
#include "whole_file.h"

#include <QDir>

namespace lumetra {

namespace {

Written WriteFailed(const QString& path, const QString& reason)
{
    return Written::failed(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

}  // namespace

Written WriteWholeFile(const QString& path, const std::function<bool(QSaveFile&)>& write)
{
    if (path.isEmpty())
        return Written::failed(QStringLiteral("Cannot write the file: no file name was given"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteFailed(path, file.errorString());
    if (!write(file)) {
        file.commit();  // discards the temporary file, keeps the reason
        return WriteFailed(path, file.errorString());
    }
    // Buffered bytes may reach the disk only here, so the commit can fail although each write
    // seemed to succeed.
    if (!file.commit())
        return WriteFailed(path, file.errorString());
    return Written::done();
}

}  // namespace lumetra
