#pragma once
// Keeps every run on disk until the user lets it go. The window's own run is
// journaled to "run.journal" in a folder of its own (the program's data
// folder) as it is taken; once it is no longer on screen (the next run,
// MONITOR, another run opened) or at the next start, that journal is filed
// into "runs/" under the time the run was taken, one journal per run. An
// earlier process's unsaved run is handed back at start. Of the filed runs the
// newest KeptRunLimit stay; older ones go, except unsaved runs younger than a
// day.
//
// The folder's journal belongs to one process at a time: the keeper takes
// "run.journal.lock" (QLockFile) when it is made and holds it for its life.
// A keeper that cannot take it (another instance runs) keeps no journal and
// never touches the file. All calls on one thread (the window's); journal
// writes never wait for the device (see journal_file.h).
//
// A keeper with a journal of its own (the recorder without a window) never
// asks for run.journal: it takes the first free "own-<n>.journal" slot beside
// it (with its own lock file), journals its run there and files it into
// "runs/" like any other, so the window lists it. A journal left in such a
// slot by a process that died is filed by the next keeper that takes the
// slot, and by the keeper of run.journal when it starts.

#include "journal_file.h"
#include "module_state.h"
#include "run_journal.h"
#include "saved_file_check.h"
#include "units.h"

#include <QList>
#include <QStringList>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace lumetra {

inline const QString RunJournalFileName = QStringLiteral("run.journal");
inline const QString KeptRunsFolderName = QStringLiteral("runs");
// A run that runs/ refused, kept beside the journal: "run-<taken>.journal".
inline const QString UnfiledRunPrefix = QStringLiteral("run-");
// A journal of its own: "own-<n>.journal", n = 1..OwnJournalSlots.
inline const QString OwnJournalPrefix = QStringLiteral("own-");
constexpr int OwnJournalSlots = 16;
constexpr int KeptRunLimit = 50;
// How much of a journal found at start is read.
constexpr qint64 JournalReadLimit = qint64(512) << 20;
constexpr qint64 UnsavedRunGraceMs = qint64(24) * 60 * 60 * 1000;

// One kept run as the list shows it.
struct KeptRun {
    QString path;  // its journal
    bool current = false;  // the window's own run, still in run.journal
    JournalSummary summary;
    // Whether its data file still holds it, by size and time (QuickCheck).
    SavedFileState saved = SavedFileState::NotSaved;
};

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

    enum class Seat {
        Main,  // run.journal, with the left-over run offered back at start
        Own,   // a journal slot of its own beside it, filed when the run goes
    };

    // Takes the lock and reads what an earlier process left. A journal bigger
    // than readLimit bytes is read up to there and counts as damaged after it.
    // Seat::Own takes a free slot of its own instead (Busy when all are
    // taken) and files what a dead process left in it.
    explicit RunKeeper(const QString& folder, qint64 readLimit = JournalReadLimit, Seat seat = Seat::Main);
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    Slot slot() const { return slot_; }
    Seat seat() const { return seat_; }
    QString slotProblem() const { return slotProblem_; }  // why Failed
    // Why Failed, as a value: the data folder, or the lock file in it, could not be made.
    enum class SlotTrouble { None, Folder, LockFile };
    SlotTrouble slotTrouble() const { return slotTrouble_; }
    const QString& folder() const { return folder_; }
    QString journalPath() const;

    // The journal found at start, when the slot is ours and there was one.
    // Gone once the run in the store is journaled, or after forget() or setAside().
    const std::optional<Salvaged<JournalReading>>& leftOver() const { return leftOver_; }

    // A run starts: the journal of the one before is filed, and the new run
    // (its begin and record 0) starts the journal. REC after BeginRun, the
    // single shot before its burst.
    void runBegun(const Run& run);
    // Records first..last of the run as it holds them now, in one write.
    void recordsTaken(const Run& run, int first, int last);
    void runEnded(RunStanding how, int records);
    void liveRecord(const SampleRecord& record);
    void factorChanged(double factor);
    void unitChanged(Unit unit);
    // SAVE (or the recorder's --output) wrote the journaled run: where, and
    // what the file held then.
    void runSaved(const SavedFile& saved);
    // The journaled run's label or a marker changed (run_keeper_notes.cpp).
    void labelChanged(const RunLabel& label);
    void markerSet(const RunMarker& marker);
    void markerRemoved(int record);
    // The same for a kept run that is not the one being journaled; false
    // (and a write outcome to take) when its journal cannot be written.
    bool keptRunLabelled(const QString& path, const RunLabel& label);
    bool keptRunMarkerSet(const QString& path, const RunMarker& marker);
    bool keptRunMarkerRemoved(const QString& path, int record);

    // A run is being journaled.
    bool keeping() const { return journal_ && journal_->isOpen(); }
    // `path` is the journal of the run being taken or last taken here (not an
    // earlier run whose journal could not be filed).
    bool isOwnJournal(const QString& path) const { return path == journalPath() && keeping(); }
    // The window's own run lives in memory alone: this Lumetra keeps no
    // journal (another one holds it, or the folder refused), or the journal
    // stopped or never started for this run. Letting such a run go unsaved
    // loses it. False for a keeper made without a folder (it never keeps).
    bool ownRunOnlyInMemory() const;
    // Why the own run is only in memory, in a sentence (empty when it is not).
    QString onlyInMemoryReason() const;
    // Deletes the journal (discarded, no records).
    Outcome forget();
    // The window's run is no longer on screen (MONITOR, another run opened),
    // or the left-over run was answered "later" or saved: its journal is filed
    // among the kept runs (one without records is deleted). Then the oldest
    // runs beyond the limit go. done(path filed), done() when there was
    // nothing to file. A journal is never dropped: when "runs/" refuses it,
    // it is renamed beside the journal under a name of its own (still listed)
    // and the failure says so; when not even that is possible it stays where
    // it is, the next run keeps no journal (journalBlocked()), and the
    // failure says that too. Each failure names the folder, the system's
    // reason and what to do.
    Outcome fileAway();
    // run.journal still holds an earlier run that could not be filed.
    bool journalBlocked() const { return blocked_; }

    // The kept runs, newest first, the window's own run among them.
    QList<KeptRun> keptRuns() const;
    // Reads a kept run whole.
    Parsed<Run> openKept(const QString& path) const;
    // SAVE wrote the opened kept run at `path` (or the left-over run in the
    // journal) as `saved` says.
    void keptRunSaved(const QString& path, const SavedFile& saved);
    // The run view changed what the run's channels stand for (run_journal.h,
    // 'Q'): for the run being journaled, or for the kept run at `path`.
    void quantitiesChanged(const QByteArray& quantities);
    void keptRunQuantities(const QString& path, const QByteArray& quantities);
    // Deletes one kept run (the window's own too).
    Outcome deleteKept(const QString& path);
    // The kept runs whose data file still holds them, checked byte for byte:
    // what "all saved" deletes.
    QList<KeptRun> savedKeptRuns() const;
    // Deletes every kept run whose data file still holds it (checked byte for
    // byte first; a file gone or changed keeps its run): done() when all
    // went, else failed() naming each that could not be deleted and why.
    Outcome deleteSavedKept();
    QString keptFolder() const;
    // Renames the journal aside, next to it (where() is the new path); when
    // it cannot be renamed it is left as it is.
    Outcome setAside();
    // Whether the journal's writes since the last call went through: the
    // first failure, once.
    Outcome takeWriteOutcome();
    // The journal of the run being taken failed: which file and the system's
    // reason, as values (empty journal while it has not failed).
    struct JournalFailure {
        QString journal;
        QString systemReason;
    };
    const JournalFailure& journalFailure() const { return journalFailure_; }
    // The latest fileAway() could not file the run into runs/: where its
    // journal lies now, and whether it was set aside under a name of its own
    // (still listed) or stayed in the journal itself. Empty journal once a
    // filing went through.
    struct FilingFailure {
        QString keptFolder;
        QString journal;
        bool setAside = false;
    };
    const FilingFailure& filingFailure() const { return filingFailure_; }

    // Flushes to the device so far (figures and tests).
    int flushes() const { return journal_ ? journal_->flushes() : 0; }

private:
    void append(const QByteArray& bytes);
    bool appendToKept(const QString& path, const QByteArray& bytes);
    void noteFailure(const Outcome& failed);
    void prune();
    // Renames a journal into runs/, else beside run.journal as an unfiled
    // run; empty `why` when it went into runs/.
    struct Filing {
        QString where;  // where the journal is now
        QString why;    // why not into runs/ (empty when it went there)
        bool moved = false;
    };
    Filing file(const QString& journal, qint64 startedMsUtc);
    // Where `journal` (not the open one) begins and whether it holds records.
    static JournalBegin BeginOf(const QString& journal, bool& hasRecords);
    bool takeOwnSlot();
    // Own journals that no living process holds go into runs/ (Seat::Main, at start).
    void fileOrphanedOwnJournals();
    void fileUnfiled();  // earlier unfiled runs follow into runs/ once it takes them
    QStringList unfiledRuns() const;

    // What the open journal's run started with, and whether it holds records.
    JournalBegin activeBegin_;
    bool activeHasRecords_ = false;
    // The open journal's run was labelled: its end entry follows the label
    // again, so that the list finds it in the journal's tail.
    bool activeLabelled_ = false;
    RunLabel activeLabel_;
    QString folder_;
    Seat seat_ = Seat::Main;
    QString ownJournal_;  // Seat::Own: the slot's journal
    Slot slot_ = Slot::Off;
    QString slotProblem_;
    SlotTrouble slotTrouble_ = SlotTrouble::None;
    JournalFailure journalFailure_;
    FilingFailure filingFailure_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<JournalFile> journal_;
    std::optional<Salvaged<JournalReading>> leftOver_;
    QString writeError_;  // the first write failure not yet taken
    bool failed_ = false;  // writing failed during this run: the run keeps no journal
    bool blocked_ = false;  // run.journal holds an earlier run that could not be filed
};

}  // namespace lumetra
