// The kept runs as "&Letzte Messungen" shows them: listed newest first,
// opened again, noted as saved, deleted, and the oldest let go beyond the limit.
#include "run_keeper.h"

#include "kept_journal_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    // run_keeper_notes.cpp declares the same context name, so the texts of both files are looked
    // up under RunKeeper; another name here would part these strings from their translations.
    Q_DECLARE_TR_FUNCTIONS(RunKeeper)
};

}  // namespace

// Each call reads the journals afresh. A journal whose summary is not known is left out rather
// than shown half filled, and without the slot the list is empty.
QList<KeptRun> RunKeeper::keptRuns() const
{
    QList<KeptRun> runs;
    if (slot_ != Slot::Ours)
        return runs;
    const QStringList names = NewestFirst(QDir(keptFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files));
    // run.journal is listed in two cases: the run being journaled has records, or blocked_ says an
    // earlier run is stuck there. In the second case it is not the window's run, so current stays
    // false.
    if ((keeping() && activeHasRecords_) || blocked_) {
        KeptRun own;
        own.path = journalPath();
        own.current = !blocked_;
        own.summary = ReadJournalSummary(own.path);
        own.saved = QuickCheck(own.summary.saved);
        if (own.summary.known)
            runs << own;
    }
    for (const QString& path : unfiledRuns()) {
        KeptRun kept;
        kept.path = path;
        kept.summary = ReadJournalSummary(path);
        kept.saved = QuickCheck(kept.summary.saved);
        if (kept.summary.known)
            runs << kept;
    }
    for (const QString& name : names) {
        KeptRun kept;
        kept.path = QDir(keptFolder()).filePath(name);
        kept.summary = ReadJournalSummary(kept.path);
        kept.saved = QuickCheck(kept.summary.saved);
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
    // A journal can be readable and still hold no record; it is refused here, so RestoreRun()
    // never gets a count of 0.
    if (reading.value().recordCount == 0)
        return Parsed<Run>::failed(Texts::tr("sie enthält keine Datensätze"));
    return Parsed<Run>::of(RestoreRun(reading.value()));
}

void RunKeeper::keptRunSaved(const QString& path, const SavedFile& saved)
{
    // A left-over run also lies at journalPath(), but with keeping() false it takes the append
    // below. The append stands before the writeError_ test, so it is tried even while an earlier
    // failure waits to be taken, and that first failure is not overwritten. Without the slot this
    // branch writes and reports nothing.
    if (path == journalPath() && keeping())
        runSaved(saved);
    else if (slot_ == Slot::Ours && !AppendToFile(path, JournalWrittenEntries(saved)) && writeError_.isEmpty())
        writeError_ = Texts::tr("Dass die Messung gespeichert wurde, lässt sich in %1 nicht vermerken.")
                          .arg(QDir::toNativeSeparators(path));
}

void RunKeeper::quantitiesChanged(const QByteArray& quantities)
{
    if (keeping())
        append(JournalQuantitiesEntries(quantities));
}

void RunKeeper::keptRunQuantities(const QString& path, const QByteArray& quantities)
{
    if (path == journalPath() && keeping())
        quantitiesChanged(quantities);
    else if (slot_ == Slot::Ours && !AppendToFile(path, JournalQuantitiesEntries(quantities)) && writeError_.isEmpty())
        writeError_ = Texts::tr("Die Rechenkanäle und Einheiten der Messung lassen sich in %1 nicht vermerken.")
                          .arg(QDir::toNativeSeparators(path));
}

Outcome RunKeeper::deleteKept(const QString& path)
{
    if (slot_ != Slot::Ours)
        return Outcome::failed(Texts::tr("Dieses Lumetra bewahrt keine Messungen auf."));
    if (path == journalPath()) {
        const Outcome forgotten = forget();
        // Cleared only once the deletion went through: until then run.journal still holds the
        // earlier run.
        if (forgotten.ok())
            blocked_ = false;
        return forgotten;
    }
    QFile file(path);
    // A file already gone counts as a refusal too, since remove() then returns false.
    if (file.remove())
        return Outcome::done();
    return Outcome::failed(Texts::tr("Die aufbewahrte Messung %1 kann nicht gelöscht werden (%2).")
                               .arg(QDir::toNativeSeparators(path), SystemReason(file.errorString())));
}

QList<KeptRun> RunKeeper::savedKeptRuns() const
{
    QList<KeptRun> saved;
    for (KeptRun run : keptRuns()) {
        if (!StillSaved(run.saved))
            continue;
        // Only runs that passed the quick check are hashed. The checksum finds what size and time
        // cannot show: a file rewritten at the same length with its old time put back is Holds to
        // QuickCheck but Changed to FullCheck.
        run.saved = FullCheck(run.summary.saved);
        if (StillSaved(run.saved))
            saved << run;
    }
    return saved;
}

Outcome RunKeeper::deleteSavedKept()
{
    QStringList refused;
    // The files are hashed again at this moment, so a list made earlier decides nothing. One
    // refusal does not stop the rest.
    for (const KeptRun& run : savedKeptRuns()) {
        const Outcome deleted = deleteKept(run.path);
        if (!deleted.ok())
            refused << deleted.why();
    }
    if (refused.isEmpty())
        return Outcome::done();
    return Outcome::failed(refused.join(QLatin1Char('\n')));
}

void RunKeeper::prune()
{
    const QStringList names =
        NewestFirst(QDir(keptFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files));
    // An unsaved run begun 23 hours ago lies after this time and stays; one begun 25 hours ago
    // lies before it and may go.
    const qint64 youngSince = QDateTime::currentMSecsSinceEpoch() - UnsavedRunGraceMs;
    // With 53 journals only indexes 50 to 52 are looked at. A spared one is not made up for by a
    // newer one, so runs/ may hold more than the limit.
    for (int i = KeptRunLimit; i < names.size(); ++i) {
        const QString path = QDir(keptFolder()).filePath(names[i]);
        const JournalSummary summary = ReadJournalSummary(path);
        const SavedFileState saved = FullCheck(summary.saved);
        // An unsaved run of the last day stays, however many there are; a
        // run whose file no longer holds it stays until the user decides.
        if (SaveLost(saved) || (saved == SavedFileState::NotSaved && summary.begin.startedMsUtc > youngSince))
            continue;
        QFile::remove(path);
    }
}

}  // namespace lumetra
