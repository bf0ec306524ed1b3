#include "saved_file_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <mutex>
#include <optional>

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

std::atomic<qint64> checksumReads{0};

// What the checksum said of touched files, with the time each showed then:
// the status line asks three times a second, and a file touched but not
// changed in size is read once for each time it shows, not at every ask.
// Any thread may check.
struct Verdict {
    qint64 size = 0;
    qint64 modifiedMs = 0;
    QByteArray sha256;
    SavedFileState state = SavedFileState::Changed;
};
std::mutex verdictsLock;
QHash<QString, Verdict> verdicts;
constexpr int VerdictLimit = 256;

std::optional<SavedFileState> KnownVerdict(const SavedFile& saved, qint64 modifiedMs)
{
    const std::lock_guard<std::mutex> hold(verdictsLock);
    const auto it = verdicts.constFind(saved.path);
    if (it == verdicts.constEnd() || it->size != saved.size || it->modifiedMs != modifiedMs
        || it->sha256 != saved.sha256)
        return std::nullopt;
    return it->state;
}

void NoteVerdict(const SavedFile& saved, qint64 modifiedMs, SavedFileState state)
{
    const std::lock_guard<std::mutex> hold(verdictsLock);
    if (verdicts.size() >= VerdictLimit && !verdicts.contains(saved.path))
        verdicts.clear();
    verdicts.insert(saved.path, Verdict{saved.size, modifiedMs, saved.sha256, state});
}

SavedFileState ChecksumCheck(const SavedFile& saved)
{
    ++checksumReads;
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
    const qint64 modified = ModifiedMs(info);
    if (modified == saved.modifiedMs)
        return SavedFileState::Holds;
    if (const std::optional<SavedFileState> known = KnownVerdict(saved, modified))
        return *known;
    // Touched, or copied back: the contents decide. A file that cannot be
    // read now may be readable at the next ask.
    const SavedFileState read = ChecksumCheck(saved);
    if (read == SavedFileState::Holds || read == SavedFileState::Changed)
        NoteVerdict(saved, modified, read);
    return read;
}

SavedFileState FullCheck(const SavedFile& saved)
{
    QFileInfo info;
    const SavedFileState sized = SizeCheck(saved, info);
    return sized == SavedFileState::Holds ? ChecksumCheck(saved) : sized;
}

qint64 ChecksumReads()
{
    return checksumReads.load();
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
