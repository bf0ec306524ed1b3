#include "whole_file.h"

#include <QDir>

namespace lumetra {

namespace {

QString WriteErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

}  // namespace

QString WriteWholeFile(const QString& path, const std::function<bool(QSaveFile&)>& write)
{
    if (path.isEmpty())
        return QStringLiteral("Cannot write the file: no file name was given");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteErrorText(path, file.errorString());
    if (!write(file)) {
        file.commit();  // discards the temporary file, keeps the reason
        return WriteErrorText(path, file.errorString());
    }
    if (!file.commit())
        return WriteErrorText(path, file.errorString());
    return QString();
}

}  // namespace lumetra
