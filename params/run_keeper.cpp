/*
 * Keeps the journal of the run being taken on disk and moves finished journals into the folder of
 * kept runs. The constructor claims a lock file and so settles slot_; journals are written only
 * under Slot::Ours. runBegun() first files the run before away and then starts a new journal, to
 * which the later calls add through append(). The first failure sets failed_ and ends the journal
 * for that run, while its text waits in writeError_ until takeWriteOutcome() fetches it. A run
 * that cannot be moved at all sets blocked_, which protects its journal from the next run.
 */
#include "run_keeper.h"

#include "caption_text.h"
#include "journal_notes.h"
#include "kept_journal_files.h"
#include "run_list_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunKeeper)
};

}  // namespace

QString RunJournalFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// There are two ways to a journal. Seat::Own takes one of several numbered journals and files what
// it finds there at once; otherwise there is one journal for the folder, and a run found in it is
// read into leftOver_ for the caller to decide on. An empty folder leaves the keeper with neither
// lock nor journal.
RunKeeper::RunKeeper(const QString& folder, qint64 readLimit, Seat seat) : folder_(folder), seat_(seat)
{
    if (folder_.isEmpty())
        return;
    if (!QDir().mkpath(folder_)) {
        slot_ = Slot::Failed;
        slotTrouble_ = SlotTrouble::Folder;
        slotProblem_ = Texts::tr("der Ordner %1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(folder_));
        return;
    }
    if (seat_ == Seat::Own) {
        if (!takeOwnSlot())
            return;
        // journalPath() answers from ownJournal_ here, which takeOwnSlot() has just set.
        journal_ = std::make_unique<JournalFile>(journalPath());
        // Left by a process that died with its run: filed now, as the run it was.
        if (QFileInfo(journalPath()).isFile()) {
            const Outcome filed = fileAway();
            if (!filed.ok())
                writeError_ = filed.why();
        }
        return;
    }
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(RunJournalFileName + QStringLiteral(".lock")));
    // Only a lock whose process is gone is stale; a long-running instance keeps its journal.
    lock_->setStaleLockTime(0);
    // Does not wait. LockFailedError means that another process holds the lock; any other error
    // means that the lock file could not be made, which is reported as a problem of the folder.
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            slot_ = Slot::Busy;
        } else {
            slot_ = Slot::Failed;
            slotTrouble_ = SlotTrouble::LockFile;
            slotProblem_ =
                Texts::tr("die Sperrdatei in %1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(folder_));
        }
        lock_.reset();
        return;
    }
    slot_ = Slot::Ours;
    journal_ = std::make_unique<JournalFile>(journalPath());

    QFile left(journalPath());
    if (left.open(QIODevice::ReadOnly)) {
        QByteArray bytes = left.read(readLimit);
        // Whether the file goes on beyond readLimit.
        const bool cut = !left.atEnd();
        Salvaged<JournalReading> reading = ReadRunJournal(bytes);
        // A limit that falls exactly between two entries gives a reading that looks whole. It is
        // marked as damaged, so that the missing rest does not go unnoticed; a cut inside an entry
        // has been found as damage already.
        if (cut && reading && !reading.isDamaged())
            reading =
                Salvaged<JournalReading>::damaged(reading.value(), Texts::tr("die Datei ist zu lang, um sie ganz zu lesen"));
        leftOver_ = std::move(reading);
    } else if (QFileInfo::exists(journalPath())) {
        leftOver_ = Salvaged<JournalReading>::failed(SystemReason(left.errorString()));
    }
    // Reached only with the folder's one shared lock in hand, so two processes do not file the
    // same orphans.
    fileOrphanedOwnJournals();
}

// Takes the lowest number whose lock is free: with 1 and 2 held, this process gets 3. Sets lock_,
// ownJournal_ and slot_ together on success, and only slot_ with its trouble otherwise.
bool RunKeeper::takeOwnSlot()
{
    const QDir dir(folder_);
    for (int n = 1; n <= OwnJournalSlots; ++n) {
        const QString journal = dir.filePath(OwnJournalPrefix + QStringLiteral("%1.journal").arg(n));
        auto lock = std::make_unique<QLockFile>(journal + QStringLiteral(".lock"));
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            ownJournal_ = journal;
            slot_ = Slot::Ours;
            return true;
        }
        // Not held by another process but impossible to create; the other numbers lie in the same
        // folder, so the search ends here.
        if (lock->error() != QLockFile::LockFailedError) {
            slot_ = Slot::Failed;
            slotTrouble_ = SlotTrouble::LockFile;
            slotProblem_ =
                Texts::tr("die Sperrdatei in %1 kann nicht angelegt werden").arg(QDir::toNativeSeparators(folder_));
            return false;
        }
    }
    // Each number is held by a running process.
    slot_ = Slot::Busy;
    return false;
}

// Collects the numbered journals whose processes are gone. The list of names is read once before
// the loop, so moving and removing files inside it does no harm.
void RunKeeper::fileOrphanedOwnJournals()
{
    const QDir dir(folder_);
    for (const QString& name : dir.entryList({OwnJournalPrefix + QStringLiteral("*.journal")}, QDir::Files)) {
        const QString journal = dir.filePath(name);
        // Held until the end of this pass, so that no starting process takes the number while its
        // journal is being moved.
        QLockFile lock(journal + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;  // its process still records
        bool hasRecords = false;
        // hasRecords is also true for a journal that has content but cannot be read, so the
        // removal below meets only empty files and runs without a record.
        const JournalBegin begin = BeginOf(journal, hasRecords);
        if (!hasRecords)
            QFile::remove(journal);
        else
            (void)file(journal, begin.startedMsUtc);  // where runs/ refuses it, it waits for the next start
    }
}

RunKeeper::~RunKeeper()
{
    journal_.reset();  // flushed and closed before the lock goes
    lock_.reset();
}

// Empty without a folder, and for Seat::Own as long as no number has been taken.
QString RunKeeper::journalPath() const
{
    if (seat_ == Seat::Own)
        return ownJournal_;
    return folder_.isEmpty() ? QString() : QDir(folder_).filePath(RunJournalFileName);
}

void RunKeeper::runBegun(const Run& run)
{
    if (slot_ != Slot::Ours)
        return;
    // What fileAway() says has been said by whoever let the run before go.
    (void)fileAway();
    leftOver_.reset();
    // Set only now, because fileAway() above takes the start and the records of the run before
    // from these members.
    activeBegin_ = run.start();
    activeHasRecords_ = false;
    activeLabelled_ = !run.label().isEmpty();
    activeLabel_ = run.label();
    if (blocked_) {
        // run.journal still holds the run before: it is not overwritten.
        failed_ = true;
        // The run before already had its failure reported; this run has no journal that could have
        // failed by itself.
        writeError_.clear();
        return;
    }
    // A failure belongs to one run: the next one tries the disk again.
    failed_ = false;
    journalFailure_ = JournalFailure{};
    // The begin entry has to come first and the trigger right after the live entry. All of it goes
    // to disk in one replace(), which also drops whatever the file held.
    QByteArray start = JournalHead() + JournalBeginEntry(run.start()) + JournalLiveEntry(run.record(0));
    if (run.trigger().isSet())
        start += JournalTriggerEntry(run.trigger());
    if (activeLabelled_)
        start += JournalLabelEntries(run.label());
    const Outcome started = journal_->replace(start);
    if (!started.ok())
        noteFailure(started);
}

// Writes the records first..last as the store holds them now. Indices may come again, since the
// last entry of an index counts.
void RunKeeper::recordsTaken(const Run& run, int first, int last)
{
    if (!keeping())
        return;
    // The range is cut to what the run has; one that is empty after that writes nothing.
    first = std::max(first, 0);
    last = std::min(last, run.axisCount());
    if (first > last)
        return;
    QByteArray bytes;
    // A record entry takes 4 + 14 = 18 bytes and a mark 4 + 2 = 6, together 24. The range 3..5
    // reserves 96 bytes and needs at most 78: three such pairs and the mark for record 2.
    bytes.reserve((last - first + 2) * 24);
    // Stray bytes found before this step's command mark the record before it.
    if (first > 0 && !run.wholeReply(first - 1))
        bytes += JournalMarkEntry(first - 1);
    // The mark follows its record, because a new record entry makes the index count as whole
    // again.
    for (int i = first; i <= last; ++i) {
        bytes += JournalRecordEntry(i, run.record(i), run.sentUs(i));
        if (!run.wholeReply(i))
            bytes += JournalMarkEntry(i);
    }
    // Record 0 alone does not make a run worth keeping, which agrees with BeginOf(), where
    // recordCount has to be above 0.
    activeHasRecords_ = activeHasRecords_ || last >= 1;
    append(bytes);
}

void RunKeeper::runSaved(const SavedFile& saved)
{
    append(JournalWrittenEntries(saved));
}

// The label is repeated just before the end entry, so that a summary made from the journal's tail
// finds it there however long the run was.
void RunKeeper::runEnded(RunStanding how, int records)
{
    append((activeLabelled_ ? JournalLabelEntries(activeLabel_) : QByteArray()) + JournalEndEntry(how, records));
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

// The way for all entries after the start of a journal. It does nothing while no journal is being
// kept, so callers need not ask first, and it returns nothing: a failure is only noted.
void RunKeeper::append(const QByteArray& bytes)
{
    if (!keeping())
        return;
    const Outcome appended = journal_->append(bytes);
    if (!appended.ok())
        noteFailure(appended);
}

void RunKeeper::noteFailure(const Outcome& failed)
{
    // Only the first failure of a run is told; those after it would replace its cause and repeat
    // the message.
    if (failed_)
        return;
    failed_ = true;
    // Where the failed step names no place, the journal itself stands in.
    journalFailure_ = JournalFailure{failed.where().isEmpty() ? journalPath() : failed.where(), failed.systemReason()};
    writeError_ = Texts::tr(
                      "Das Messjournal ist ausgefallen: %1 Die Messung läuft im Speicher weiter; was das "
                      "Journal schon enthält, bleibt erhalten. Speichern Sie die Messung mit SAVE, auf ein "
                      "anderes Laufwerk, wenn dieses voll ist.")
                      .arg(failed.why());
}

// Removes the journal together with the run in it. What the keeper remembers of that run is
// dropped first, whether or not the file can then be removed.
Outcome RunKeeper::forget()
{
    if (slot_ != Slot::Ours)
        return Outcome::failed(Texts::tr("Dieses Lumetra führt kein Messjournal."));
    leftOver_.reset();
    activeHasRecords_ = false;
    return journal_->remove();
}

QString RunKeeper::keptFolder() const
{
    return folder_.isEmpty() ? QString() : QDir(folder_).filePath(KeptRunsFolderName);
}

namespace {

// Why a folder cannot be made, in the system's terms as far as Qt tells them.
QString FolderRefusal(const QString& folder)
{
    // mkpath() only says yes or no, so the likely reason is looked up afterwards, from the most
    // definite to the general one.
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return Texts::tr("eine Datei namens %1 steht im Weg").arg(info.fileName());
    const QFileInfo parent(info.absolutePath());
    if (!parent.exists())
        return Texts::tr("%1 existiert nicht").arg(QDir::toNativeSeparators(parent.absoluteFilePath()));
    if (!parent.isWritable())
        return Texts::tr("keine Schreibberechtigung in %1").arg(QDir::toNativeSeparators(parent.absoluteFilePath()));
    return Texts::tr("das System verweigert das Anlegen");
}

QString UnfiledName(qint64 startedMsUtc)
{
    return UnfiledRunPrefix + KeptJournalName(startedMsUtc) + QStringLiteral(".journal");
}

}  // namespace

// Tries the folder of kept runs first, then a new name beside the journal. The result has three
// forms: moved with an empty `why` is filed; moved with a `why` lies beside under the unfiled
// prefix; not moved leaves `where` at the journal itself. The journal must be closed before.
RunKeeper::Filing RunKeeper::file(const QString& journal, qint64 startedMsUtc)
{
    Filing filing;
    QString target;
    if (QDir().mkpath(keptFolder())) {
        const QString stem = QDir(keptFolder()).filePath(KeptJournalName(startedMsUtc));
        target = stem + QStringLiteral(".journal");
        // Counts on until a name is free: where X.journal exists, the run becomes X-2.journal,
        // then X-3.journal. QFile::rename() does not overwrite, so a name taken in the meantime
        // makes it fail rather than cost a run.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = stem + QStringLiteral("-%1.journal").arg(n);
        QFile moving(journal);
        if (moving.rename(target)) {
            filing.where = target;
            filing.moved = true;
            return filing;
        }
        // Kept even if the renaming below works, as it is how fileAway() learns that the run is
        // not where it belongs.
        filing.why = SystemReason(moving.errorString());
    } else {
        filing.why = FolderRefusal(keptFolder());
    }
    // Beside the journal under a name of its own, so that the next run's
    // journal cannot overwrite it.
    const QFileInfo current(journal);
    // Only for a journal directly in folder_ that does not have the prefix yet; one renamed before
    // stays as it is.
    if (current.dir() == QDir(folder_) && !current.fileName().startsWith(UnfiledRunPrefix)) {
        const QString stem = QDir(folder_).filePath(UnfiledName(startedMsUtc));
        QString beside = stem;
        for (int n = 2; QFileInfo::exists(beside); ++n)
            beside = QString(stem).replace(QStringLiteral(".journal"), QStringLiteral("-%1.journal").arg(n));
        QFile moving(journal);
        if (moving.rename(beside)) {
            filing.where = beside;
            filing.moved = true;
            return filing;
        }
        filing.why += Texts::tr("; auch umbenennen lässt es sich in %1 nicht (%2)")
                          .arg(QDir::toNativeSeparators(folder_), SystemReason(moving.errorString()));
    }
    filing.where = journal;
    return filing;
}

QStringList RunKeeper::unfiledRuns() const
{
    QStringList paths;
    const QDir dir(folder_);
    for (const QString& name :
         NewestFirst(dir.entryList({UnfiledRunPrefix + QStringLiteral("*.journal")}, QDir::Files)))
        paths << dir.filePath(name);
    return paths;
}

// Gives runs that were refused earlier another try, once a filing has shown that the folder takes
// files again.
void RunKeeper::fileUnfiled()
{
    for (const QString& path : unfiledRuns()) {
        const JournalSummary summary = ReadJournalSummary(path);
        const QFileInfo info(path);
        // The name comes from the start in the journal itself, without the unfiled prefix.
        const QString stem = QDir(keptFolder()).filePath(KeptJournalName(summary.begin.startedMsUtc));
        QString target = stem + QStringLiteral(".journal");
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = stem + QStringLiteral("-%1.journal").arg(n);
        if (!QFile::rename(path, target))
            return;  // still refused: they stay listed where they are
    }
}

// Clears the journal's place for the next run. Done without a path means that there was nothing to
// keep, done with one that the run was filed there. A failure still leaves the run on disk, and
// blocked_ tells whether it is in the way.
Outcome RunKeeper::fileAway()
{
    // Only a file is a journal; anything else in its place is left alone.
    if (slot_ != Slot::Ours || !QFileInfo(journalPath()).isFile())
        return Outcome::done();
    JournalBegin begin;
    bool hasRecords = false;
    // While this process keeps the journal, it knows start and records from memory; otherwise the
    // file has to be read back.
    if (keeping()) {
        begin = activeBegin_;
        hasRecords = activeHasRecords_;
    } else {
        begin = BeginOf(journalPath(), hasRecords);
    }
    if (!hasRecords) {
        // Nothing to keep; a journal that will not go is offered again at the next start.
        blocked_ = false;
        (void)forget();
        return Outcome::done();
    }
    leftOver_.reset();
    // Closed before file() renames it, since some systems refuse to rename an open file.
    journal_->close();
    activeHasRecords_ = false;
    const Filing filing = file(journalPath(), begin.startedMsUtc);
    const QString runs = QDir::toNativeSeparators(keptFolder());
    const QString remedy = Texts::tr(
                               "Sorgen Sie dafür, dass Lumetra in %1 schreiben darf (Besitzer und Rechte; keine Datei "
                               "namens %2 im Weg), und schaffen Sie dort Platz.")
                               .arg(QDir::toNativeSeparators(folder_), KeptRunsFolderName);
    const QString when = KeptRunWhen(begin.startedMsUtc);
    // Tells the caller in parts what the message says in words: the folder that refused, where the
    // run is now, and whether it was moved.
    filingFailure_ = filing.moved && filing.why.isEmpty()
        ? FilingFailure{}
        : FilingFailure{keptFolder(), filing.moved ? filing.where : journalPath(), filing.moved};
    if (filing.moved && filing.why.isEmpty()) {
        blocked_ = false;
        // Runs refused earlier go in first, so that prune() sees them too.
        fileUnfiled();
        prune();
        return Outcome::done(filing.where);
    }
    if (filing.moved) {
        // The journal's place is free, so the next run can be journaled although this one is
        // reported as failed.
        blocked_ = false;
        return Outcome::failed(Texts::tr("Die Messung vom %1 kann nicht in %2 abgelegt werden (%3). Sie bleibt als %4 "
                                         "erhalten und steht weiter unter „%5“. %6")
                                   .arg(when, runs, filing.why, QDir::toNativeSeparators(filing.where),
                                        CaptionInText(RecentRunsCaption()), remedy));
    }
    // The run still lies at journalPath(). Until a later fileAway() gets it out of there,
    // runBegun() leaves the file alone and new runs stay in memory.
    blocked_ = true;
    return Outcome::failed(
        Texts::tr("Die Messung vom %1 kann nicht in %2 abgelegt werden (%3). Sie bleibt in %4; bis sie "
                  "abgelegt ist, hält Lumetra neue Messungen nur im Speicher. Speichern "
                  "Sie diese deshalb. %5")
            .arg(when, runs, filing.why, QDir::toNativeSeparators(journalPath()), remedy));
}

// Reads the whole file for its begin entry. hasRecords answers whether the file has to be kept,
// not strictly whether it has records.
JournalBegin RunKeeper::BeginOf(const QString& journal, bool& hasRecords)
{
    JournalBegin begin;
    hasRecords = false;
    QFile left(journal);
    const Salvaged<JournalReading> reading = left.open(QIODevice::ReadOnly)
        ? ReadRunJournal(left.readAll())
        : Salvaged<JournalReading>::failed(SystemReason(left.errorString()));
    // True for a damaged reading as well, whose records before the damage count.
    if (reading) {
        begin = reading.value().begin;
        hasRecords = reading.value().recordCount > 0;
    } else if (QFileInfo(journal).size() > 0) {
        // Unreadable: never deleted here, so it is filed as it is.
        hasRecords = true;
        // No begin entry is at hand, so the file's last change dates the run. This also covers a
        // journal damaged before its first record.
        begin.startedMsUtc = QFileInfo(journal).lastModified().toMSecsSinceEpoch();
    }
    return begin;
}

// True when a run taken now would be lost with the process: no slot was to be had, or this run's
// journal has failed.
bool RunKeeper::ownRunOnlyInMemory() const
{
    switch (slot_) {
    case Slot::Off:
        return false;
    case Slot::Busy:
    case Slot::Failed:
        return true;
    case Slot::Ours:
        return failed_;
    }
    return false;
}

// Empty exactly where ownRunOnlyInMemory() is false, so the two switches have to be changed
// together.
QString RunKeeper::onlyInMemoryReason() const
{
    switch (slot_) {
    case Slot::Off:
        return QString();
    case Slot::Busy:
        return Texts::tr("ein anderes Lumetra führt das Messjournal");
    case Slot::Failed:
        return slotProblem_;
    case Slot::Ours:
        if (!failed_)
            return QString();
        // Asked only after failed_, which runBegun() sets along with it; it tells a journal that
        // was never started from one that broke off.
        if (blocked_)
            return Texts::tr("das Journal enthält noch eine frühere Messung, die sich nicht ablegen ließ");
        return Texts::tr("ihr Journal ist ausgefallen");
    }
    return QString();
}

// Moves the journal out of the way without deleting or judging it, and returns its new path. The
// keeper drops leftOver_ even if the renaming then fails.
Outcome RunKeeper::setAside()
{
    if (slot_ != Slot::Ours)
        return Outcome::failed(Texts::tr("Dieses Lumetra führt kein Messjournal."));
    leftOver_.reset();
    journal_->close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Local time to the second, unlike the UTC names of kept runs; a second journal set aside
    // within the same second gets "-2".
    QString aside = journalPath() + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = journalPath() + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    QFile journal(journalPath());
    if (!journal.rename(aside))
        return Outcome::failed(Texts::tr("Das Messjournal %1 kann nicht beiseitegelegt werden (%2).")
                                   .arg(QDir::toNativeSeparators(journalPath()), SystemReason(journal.errorString())));
    return Outcome::done(aside);
}

// Hands each error out once: the swap empties writeError_, so the next call says done until
// something else fails.
Outcome RunKeeper::takeWriteOutcome()
{
    QString error;
    error.swap(writeError_);
    return error.isEmpty() ? Outcome::done() : Outcome::failed(error);
}

}  // namespace lumetra
