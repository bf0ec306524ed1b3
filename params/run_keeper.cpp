#include "run_keeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
        JournalReading reading = ReadRunJournal(bytes);
        if (cut && reading.usable && !reading.damaged) {
            reading.damaged = true;
            reading.problem = QStringLiteral("it is too long to be read whole");
        }
        leftOver_ = std::move(reading);
    } else if (QFileInfo::exists(journalPath())) {
        JournalReading unreadable;
        unreadable.problem = left.errorString();
        leftOver_ = std::move(unreadable);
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

void RunKeeper::runBegun(const ModuleState& state, Unit unit, JournalRunKind kind, qint64 startedMsUtc)
{
    if (slot_ != Slot::Ours)
        return;
    leftOver_.reset();
    failed_ = false;
    JournalBegin begin;
    begin.kind = kind;
    begin.plannedCount = kind == JournalRunKind::SingleShot ? 1000 : state.RecordCount;
    begin.intervalMs = state.RunIntervalMs;
    begin.secondsPerRecord = state.SlowMode ? state.SecondsPerRecord : 0;
    begin.calFactor = state.CalFactor;
    begin.unit = unit;
    begin.startedMsUtc = startedMsUtc;
    const QByteArray start = JournalHead() + JournalBeginEntry(begin) + JournalLiveEntry(state.Samples[0]);
    if (!journal_->replace(start))
        noteFailure();
}

void RunKeeper::recordsTaken(const ModuleState& state, int first, int last)
{
    if (!keeping())
        return;
    first = std::max(first, 0);
    last = std::min(last, MaxRecordCount);
    if (first > last)
        return;
    QByteArray bytes;
    bytes.reserve((last - first + 2) * 16);
    // Stray bytes found before this step's command mark the record before it.
    if (first > 0 && state.WithoutWholeReply[std::size_t(first - 1)])
        bytes += JournalMarkEntry(first - 1);
    for (int i = first; i <= last; ++i) {
        bytes += JournalRecordEntry(i, state.Samples[std::size_t(i)]);
        if (state.WithoutWholeReply[std::size_t(i)])
            bytes += JournalMarkEntry(i);
    }
    append(bytes);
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
    if (keeping() && !journal_->append(bytes))
        noteFailure();
}

void RunKeeper::noteFailure()
{
    if (failed_)
        return;
    failed_ = true;
    writeError_ = QStringLiteral("The run journal %1 cannot be written (%2). This run is kept only in memory until it is saved.")
                      .arg(QDir::toNativeSeparators(journalPath()), journal_->errorString());
}

bool RunKeeper::forget()
{
    if (slot_ != Slot::Ours)
        return false;
    leftOver_.reset();
    return journal_->remove();
}

QString RunKeeper::setAside()
{
    if (slot_ != Slot::Ours)
        return QString();
    leftOver_.reset();
    journal_->close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = journalPath() + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = journalPath() + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(journalPath(), aside))
        return QString();
    return aside;
}

QString RunKeeper::takeWriteError()
{
    QString error;
    error.swap(writeError_);
    return error;
}

}  // namespace lumetra
