#include "saved_file_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SavedFileCheck)
};

qint64 ModifiedMs(const QFileInfo& info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// The facts every check starts from; NotSaved/NotNoted/Missing/Changed, or
// Holds meaning "the size matches".
SavedFileState SizeCheck(const SavedFile& saved, QFileInfo& info)
{
    if (!saved.isSet())
        return SavedFileState::NotSaved;
    if (!saved.noted())
        return SavedFileState::NotNoted;
    info = QFileInfo(saved.path);
    if (!info.exists())
        return SavedFileState::Missing;
    if (!info.isFile() || info.size() != saved.size)
        return SavedFileState::Changed;
    return SavedFileState::Holds;
}

SavedFileState ChecksumCheck(const SavedFile& saved)
{
    QFile file(saved.path);
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? SavedFileState::Unreadable : SavedFileState::Missing;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return SavedFileState::Unreadable;
    return hash.result() == saved.sha256 ? SavedFileState::Holds : SavedFileState::Changed;
}

}  // namespace

SavedFile NoteSavedFile(const QString& path, qint64 size, const QByteArray& sha256)
{
    return SavedFile{path, size, ModifiedMs(QFileInfo(path)), sha256};
}

SavedFileState QuickCheck(const SavedFile& saved)
{
    QFileInfo info;
    const SavedFileState sized = SizeCheck(saved, info);
    if (sized != SavedFileState::Holds)
        return sized;
    if (ModifiedMs(info) == saved.modifiedMs)
        return SavedFileState::Holds;
    // Touched, or copied back: the contents decide.
    return ChecksumCheck(saved);
}

SavedFileState FullCheck(const SavedFile& saved)
{
    QFileInfo info;
    const SavedFileState sized = SizeCheck(saved, info);
    return sized == SavedFileState::Holds ? ChecksumCheck(saved) : sized;
}

QString SavedFileRemark(SavedFileState state)
{
    switch (state) {
    case SavedFileState::NotSaved:
    case SavedFileState::Holds:
        return QString();
    case SavedFileState::Changed:
        return Texts::tr("Datei seither geändert");
    case SavedFileState::Missing:
        return Texts::tr("nicht mehr vorhanden");
    case SavedFileState::Unreadable:
        return Texts::tr("Datei nicht lesbar");
    case SavedFileState::NotNoted:
        return Texts::tr("nicht prüfbar (von einem älteren Lumetra gespeichert)");
    }
    return QString();
}

}  // namespace lumetra
