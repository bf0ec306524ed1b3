#include "run_keeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <QDirIterator>

#include <algorithm>

namespace lumetra {

QString RunJournalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

RunKeeper::RunKeeper(const QString& folder, qint64 readLimit) : folder_(folder)
{
    if (folder_.isEmpty())
        return;
    if (!QDir().mkpath(folder_)) {
        slot_ = Slot::Failed;
        slotProblem_ = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder_));
        return;
    }
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(RunJournalFileName + QStringLiteral(".lock")));
    // Only a lock whose process is gone is stale; a long-running instance keeps its journal.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            slot_ = Slot::Busy;
        } else {
            slot_ = Slot::Failed;
            slotProblem_ = QStringLiteral("the lock file in %1 cannot be made").arg(QDir::toNativeSeparators(folder_));
        }
        lock_.reset();
        return;
    }
    slot_ = Slot::Ours;
    journal_ = std::make_unique<JournalFile>(journalPath());

    QFile left(journalPath());
    if (left.open(QIODevice::ReadOnly)) {
        QByteArray bytes = left.read(readLimit);
        const bool cut = !left.atEnd();
        Salvaged<JournalReading> reading = ReadRunJournal(bytes);
        if (cut && reading && !reading.isDamaged())
            reading = Salvaged<JournalReading>::damaged(reading.value(),
                                                        QStringLiteral("it is too long to be read whole"));
        leftOver_ = std::move(reading);
    } else if (QFileInfo::exists(journalPath())) {
        leftOver_ = Salvaged<JournalReading>::failed(SystemReason(left.errorString()));
    }
}

RunKeeper::~RunKeeper()
{
    journal_.reset();  // flushed and closed before the lock goes
    lock_.reset();
}

QString RunKeeper::journalPath() const
{
    return folder_.isEmpty() ? QString() : QDir(folder_).filePath(RunJournalFileName);
}

void RunKeeper::runBegun(const Run& run)
{
    if (slot_ != Slot::Ours)
        return;
    fileAway();
    leftOver_.reset();
    failed_ = false;
    activeBegin_ = run.start();
    activeHasRecords_ = false;
    const QByteArray start = JournalHead() + JournalBeginEntry(run.start()) + JournalLiveEntry(run.record(0));
    const Written started = journal_->replace(start);
    if (!started.ok())
        noteFailure(started);
}

void RunKeeper::recordsTaken(const Run& run, int first, int last)
{
    if (!keeping())
        return;
    first = std::max(first, 0);
    last = std::min(last, run.axisCount());
    if (first > last)
        return;
    QByteArray bytes;
    bytes.reserve((last - first + 2) * 24);
    // Stray bytes found before this step's command mark the record before it.
    if (first > 0 && !run.wholeReply(first - 1))
        bytes += JournalMarkEntry(first - 1);
    for (int i = first; i <= last; ++i) {
        bytes += JournalRecordEntry(i, run.record(i), run.sentUs(i));
        if (!run.wholeReply(i))
            bytes += JournalMarkEntry(i);
    }
    activeHasRecords_ = activeHasRecords_ || last >= 1;
    append(bytes);
}

void RunKeeper::runSaved(const QString& path)
{
    append(JournalSavedEntry(path));
}

void RunKeeper::runEnded(RunStanding how, int records)
{
    append(JournalEndEntry(how, records));
}

void RunKeeper::liveRecord(const SampleRecord& record)
{
    append(JournalLiveEntry(record));
}

void RunKeeper::factorChanged(double factor)
{
    append(JournalFactorEntry(factor));
}

void RunKeeper::unitChanged(Unit unit)
{
    append(JournalUnitEntry(unit));
}

void RunKeeper::append(const QByteArray& bytes)
{
    if (!keeping())
        return;
    const Written appended = journal_->append(bytes);
    if (!appended.ok())
        noteFailure(appended);
}

void RunKeeper::noteFailure(const Written& failed)
{
    if (failed_)
        return;
    failed_ = true;
    writeError_ = failed.why() + QStringLiteral(" This run is kept only in memory until it is saved.");
}

Written RunKeeper::forget()
{
    if (slot_ != Slot::Ours)
        return Written::failed(QStringLiteral("This Lumetra keeps no run journal."));
    leftOver_.reset();
    activeHasRecords_ = false;
    return journal_->remove();
}

QString RunKeeper::keptFolder() const
{
    return folder_.isEmpty() ? QString() : QDir(folder_).filePath(KeptRunsFolderName);
}

namespace {

QString KeptName(qint64 startedMsUtc)
{
    return QDateTime::fromMSecsSinceEpoch(startedMsUtc, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

// A journal's head and its last bytes: enough for the list in most cases.
constexpr qint64 SummaryHeadBytes = 64;
constexpr qint64 SummaryTailBytes = 4096;

JournalSummary ReadSummary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size > SummaryHeadBytes + SummaryTailBytes) {
        const QByteArray head = file.read(SummaryHeadBytes);
        file.seek(size - SummaryTailBytes);
        const JournalSummary summary = SummarizeJournal(head, file.read(SummaryTailBytes));
        if (summary.known)
            return summary;
        file.seek(0);
    }
    // Small, or cut off before its end entry: read it whole.
    return SummarizeJournal(ReadRunJournal(file.readAll()));
}

bool AppendTo(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
}

}  // namespace

QString RunKeeper::fileAway()
{
    if (slot_ != Slot::Ours || !QFileInfo::exists(journalPath()))
        return QString();
    JournalBegin begin;
    bool hasRecords = false;
    if (keeping()) {
        begin = activeBegin_;
        hasRecords = activeHasRecords_;
    } else {
        QFile left(journalPath());
        const Salvaged<JournalReading> reading = left.open(QIODevice::ReadOnly)
            ? ReadRunJournal(left.readAll())
            : Salvaged<JournalReading>::failed(SystemReason(left.errorString()));
        if (reading) {
            begin = reading.value().begin;
            hasRecords = reading.value().recordCount > 0;
        }
    }
    if (!hasRecords) {
        // Nothing to keep; a journal that will not go is offered again at the next start.
        (void)forget();
        return QString();
    }
    leftOver_.reset();
    journal_->close();
    activeHasRecords_ = false;
    if (!QDir().mkpath(keptFolder()))
        return QString();
    const QString stem = QDir(keptFolder()).filePath(KeptName(begin.startedMsUtc));
    QString target = stem + QStringLiteral(".journal");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1.journal").arg(n);
    if (!QFile::rename(journalPath(), target))
        return QString();
    prune();
    return target;
}

QList<KeptRun> RunKeeper::keptRuns() const
{
    QList<KeptRun> runs;
    if (slot_ != Slot::Ours)
        return runs;
    QStringList names = QDir(keptFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name | QDir::Reversed);
    if (keeping() && activeHasRecords_) {
        KeptRun own;
        own.path = journalPath();
        own.current = true;
        own.summary = ReadSummary(own.path);
        if (own.summary.known)
            runs << own;
    }
    for (const QString& name : names) {
        KeptRun kept;
        kept.path = QDir(keptFolder()).filePath(name);
        kept.summary = ReadSummary(kept.path);
        if (kept.summary.known)
            runs << kept;
    }
    return runs;
}

Parsed<Run> RunKeeper::openKept(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Parsed<Run>::failed(SystemReason(file.errorString()));
    const Salvaged<JournalReading> reading = ReadRunJournal(file.readAll());
    if (!reading)
        return Parsed<Run>::failed(reading.why());
    if (reading.value().recordCount == 0)
        return Parsed<Run>::failed(QStringLiteral("it holds no records"));
    return Parsed<Run>::of(RestoreRun(reading.value()));
}

void RunKeeper::keptRunSaved(const QString& path, const QString& savedTo)
{
    if (path == journalPath() && keeping())
        runSaved(savedTo);
    else if (slot_ == Slot::Ours && !AppendTo(path, JournalSavedEntry(savedTo)) && writeError_.isEmpty())
        writeError_ = QStringLiteral("That the run was saved cannot be noted in %1.").arg(QDir::toNativeSeparators(path));
}

Written RunKeeper::deleteKept(const QString& path)
{
    if (slot_ != Slot::Ours)
        return Written::failed(QStringLiteral("This Lumetra keeps no runs."));
    if (path == journalPath())
        return forget();
    QFile file(path);
    if (file.remove())
        return Written::done();
    return Written::failed(QStringLiteral("The kept run %1 cannot be deleted (%2).")
                               .arg(QDir::toNativeSeparators(path), SystemReason(file.errorString())));
}

int RunKeeper::deleteSavedKept()
{
    int deleted = 0;
    for (const KeptRun& run : keptRuns()) {
        if (!run.summary.savedPath.isEmpty() && deleteKept(run.path).ok())
            ++deleted;
    }
    return deleted;
}

void RunKeeper::prune()
{
    const QStringList names =
        QDir(keptFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Name | QDir::Reversed);
    const qint64 youngSince = QDateTime::currentMSecsSinceEpoch() - UnsavedRunGraceMs;
    for (int i = KeptRunLimit; i < names.size(); ++i) {
        const QString path = QDir(keptFolder()).filePath(names[i]);
        const JournalSummary summary = ReadSummary(path);
        // An unsaved run of the last day stays, however many there are.
        if (summary.savedPath.isEmpty() && summary.begin.startedMsUtc > youngSince)
            continue;
        QFile::remove(path);
    }
}

Written RunKeeper::setAside()
{
    if (slot_ != Slot::Ours)
        return Written::failed(QStringLiteral("This Lumetra keeps no run journal."));
    leftOver_.reset();
    journal_->close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = journalPath() + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = journalPath() + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    QFile journal(journalPath());
    if (!journal.rename(aside))
        return Written::failed(QStringLiteral("The run journal %1 cannot be set aside (%2).")
                                   .arg(QDir::toNativeSeparators(journalPath()), SystemReason(journal.errorString())));
    return Written::done(aside);
}

Written RunKeeper::takeWriteOutcome()
{
    QString error;
    error.swap(writeError_);
    return error.isEmpty() ? Written::done() : Written::failed(error);
}

}  // namespace lumetra
