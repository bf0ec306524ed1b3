/*
 * Replaces a file as a whole: the caller's function fills a QSaveFile, and only the commit puts
 * the result in the target's place. Each failure once a path is given runs through one helper, so
 * it carries the path and the system's reason.
 */
#include "whole_file.h"

#include <QCoreApplication>
#include <QDir>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(WholeFile)
};

Outcome WriteFailed(const QString& path, const QString& reason)
{
    return Outcome::failed(
        Texts::tr("%1 kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(path), SystemReason(reason)),
        path, SystemReason(reason));
}

}  // namespace

Outcome WriteWholeFile(const QString& path, const std::function<bool(QSaveFile&)>& write)
{
    if (path.isEmpty())
        return Outcome::failed(Texts::tr("Die Datei kann nicht geschrieben werden: Es wurde kein Dateiname angegeben"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteFailed(path, file.errorString());
    if (!write(file)) {
        file.commit();  // discards the temporary file, keeps the reason
        return WriteFailed(path, file.errorString());
    }
    // Until this commit succeeds, whoever opens the path still finds the earlier file.
    if (!file.commit())
        return WriteFailed(path, file.errorString());
    return Outcome::done();
}

}  // namespace lumetra
