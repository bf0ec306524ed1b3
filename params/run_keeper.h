#pragma once
// Keeps the run of the store in the run journal "run.journal" in a folder of
// its own (the program's data folder) as it is taken, and hands back a run an
// earlier process left there unsaved.
//
// The folder's journal belongs to one process at a time: the keeper takes
// "run.journal.lock" (QLockFile) when it is made and holds it for its life.
// A keeper that cannot take it (another instance runs) keeps no journal and
// never touches the file. All calls on one thread (the window's); journal
// writes never wait for the device (see journal_file.h).

#include "journal_file.h"
#include "module_state.h"
#include "run_journal.h"
#include "units.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace lumetra {

inline const QString RunJournalFileName = QStringLiteral("run.journal");

// The program's data folder for the running application (QStandardPaths'
// AppDataLocation: $XDG_DATA_HOME/<application name>, else ~/.local/share/...).
QString RunJournalFolder();

class RunKeeper {
public:
    enum class Slot {
        Off,     // no folder given: keeps nothing, says nothing
        Ours,    // the lock is ours
        Busy,    // another process holds the lock
        Failed,  // the folder or the lock file cannot be made
    };

    // Takes the lock and reads what an earlier process left. A journal bigger
    // than readLimit bytes is read up to there and counts as damaged after it.
    explicit RunKeeper(const QString& folder, qint64 readLimit = qint64(512) << 20);
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    Slot slot() const { return slot_; }
    QString slotProblem() const { return slotProblem_; }  // why Failed
    QString journalPath() const;

    // The journal found at start, when the slot is ours and there was one.
    // Gone once the run in the store is journaled, or after forget() or setAside().
    const std::optional<JournalReading>& leftOver() const { return leftOver_; }

    // A run starts and replaces the journal: REC after BeginRun, the single
    // shot before its burst. Notes record 0 as the live record.
    void runBegun(const ModuleState& state, Unit unit, JournalRunKind kind, qint64 startedMsUtc);
    // Records first..last as the store holds them now, in one write.
    void recordsTaken(const ModuleState& state, int first, int last);
    void runEnded(RunStanding how, int records);
    void liveRecord(const SampleRecord& record);
    void factorChanged(double factor);
    void unitChanged(Unit unit);

    // A run is being journaled.
    bool keeping() const { return journal_ && journal_->isOpen(); }
    // Deletes the journal (saved, discarded, MONITOR). False when it stays.
    bool forget();
    // Renames the journal aside, next to it; returns the new path, or empty
    // when it could not be renamed (it is then left as it is).
    QString setAside();
    // The first write failure since the last call, once; empty when none.
    QString takeWriteError();

    // Flushes to the device so far (figures and tests).
    int flushes() const { return journal_ ? journal_->flushes() : 0; }

private:
    void append(const QByteArray& bytes);
    void noteFailure();

    QString folder_;
    Slot slot_ = Slot::Off;
    QString slotProblem_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<JournalFile> journal_;
    std::optional<JournalReading> leftOver_;
    QString writeError_;
    bool failed_ = false;  // writing failed during this run: the run keeps no journal
};

}  // namespace lumetra
