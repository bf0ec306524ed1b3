// The kept runs on disk: one journal per run under "runs/", listed newest
// first from each journal's head and tail, the oldest beyond the limit
// dropped (never an unsaved run younger than a day), deleted one by one or
// all saved ones at once.
#include "data_file.h"
#include "folders.h"
#include "kept_journal_files.h"
#include "privileges.h"
#include "run_journal.h"
#include "run_keeper.h"
#include "run_list_text.h"
#include "taken_runs.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

using namespace lumetra;

namespace {

// The records 1..count of a journal on disk, as a restored run holds them.
QList<SampleRecord> JournalRecords(const QString& path)
{
    const Salvaged<JournalReading> read = ReadRunJournal(ReadAll(path));
    QList<SampleRecord> records;
    if (!read)
        return records;
    for (int i = 1; i <= read.value().recordCount; ++i)
        records << read.value().records[std::size_t(i)];
    return records;
}

QList<SampleRecord> RunRecords(const Run& run, int last = -1)
{
    QList<SampleRecord> records;
    for (int i = 1; i <= (last < 0 ? run.count() : last); ++i)
        records << run.record(i);
    return records;
}

QStringList Unfiled(const QString& folder)
{
    return QDir(folder).entryList({UnfiledRunPrefix + QStringLiteral("*.journal")}, QDir::Files);
}

QList<qint64> Starts(const QList<KeptRun>& runs)
{
    QList<qint64> starts;
    for (const KeptRun& run : runs)
        starts << run.summary.begin.startedMsUtc;
    return starts;
}

}  // namespace

class TestKeptRuns : public QObject {
    Q_OBJECT

private slots:
    void everyRunIsKeptAndListedNewestFirst()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Take(keeper, TakenRun(5, now - 3 * Hour), QStringLiteral("/data/first.txt"));
        Take(keeper, TakenRun(7, now - 2 * Hour));
        Take(keeper, TakenRun(3000, now - Hour));  // still the window's own run

        const QList<KeptRun> runs = keeper.keptRuns();
        QCOMPARE(Starts(runs), (QList<qint64>{now - Hour, now - 2 * Hour, now - 3 * Hour}));
        QVERIFY(runs[0].current && !runs[1].current);
        QCOMPARE(runs[0].summary.recordCount, 3000);
        QCOMPARE(runs[1].summary.recordCount, 7);
        QCOMPARE(runs[2].summary.saved.path, QStringLiteral("/data/first.txt"));
        QVERIFY(runs[1].summary.saved.path.isEmpty());
        QCOMPARE(QDir(keeper.keptFolder()).entryList(QDir::Files).size(), 2);

        // Opened again, a kept run is the run that was taken, marks and all.
        const Parsed<Run> opened = keeper.openKept(runs[2].path);
        QVERIFY2(opened, qPrintable(opened.why()));
        QCOMPARE(opened.value().count(), 5);
        QVERIFY(!opened.value().wholeReply(2) && opened.value().wholeReply(3));
        QVERIFY(opened.value().record(4) == TakenRun(5, 0).record(4));
        QCOMPARE(opened.value().savedPath(), QStringLiteral("/data/first.txt"));
    }

    // A keeper with a journal of its own (the recorder) beside the keeper of
    // run.journal (a window): each journals to its own file, the own runs
    // are filed into runs/ as they go and the window lists them; the
    // window's journal is never touched.
    void ownJournalsBesideTheWindowsJournal()
    {
        QTemporaryDir dir;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        RunKeeper window(dir.path());
        QCOMPARE(window.slot(), RunKeeper::Slot::Ours);
        Take(window, TakenRun(4, now - Hour));
        const QByteArray windowJournal = ReadAll(window.journalPath());

        RunKeeper first(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
        RunKeeper second(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
        QCOMPARE(first.slot(), RunKeeper::Slot::Ours);
        QCOMPARE(second.slot(), RunKeeper::Slot::Ours);
        QCOMPARE(QFileInfo(first.journalPath()).fileName(), QStringLiteral("own-1.journal"));
        QCOMPARE(QFileInfo(second.journalPath()).fileName(), QStringLiteral("own-2.journal"));
        QVERIFY(!first.leftOver());

        Take(first, TakenRun(6, now - 2 * Hour), QStringLiteral("/data/six.txt"));
        Take(second, TakenRun(9, now - 3 * Hour));
        QVERIFY(first.keeping() && !first.ownRunOnlyInMemory());
        QVERIFY2(first.fileAway().ok(), "filed");
        QVERIFY2(second.fileAway().ok(), "filed");
        QVERIFY(!QFileInfo::exists(first.journalPath()));
        QCOMPARE(ReadAll(window.journalPath()), windowJournal);

        const QList<KeptRun> listed = window.keptRuns();
        QCOMPARE(Starts(listed), (QList<qint64>{now - Hour, now - 2 * Hour, now - 3 * Hour}));
        QVERIFY(listed[0].current);
        QCOMPARE(listed[1].summary.saved.path, QStringLiteral("/data/six.txt"));
        QCOMPARE(JournalRecords(listed[2].path), RunRecords(TakenRun(9, 0)));
    }

    // A process that died with its run left it in its slot: whoever comes
    // next (a window at start, or a recorder taking the slot) files it, with
    // every record; a journal without records goes.
    void aRunLeftInAnOwnSlotIsFiled_data()
    {
        QTest::addColumn<bool>("nextIsWindow");
        QTest::addColumn<int>("records");
        QTest::newRow("the window files it") << true << 12;
        QTest::newRow("the next recorder files it") << false << 12;
        QTest::newRow("no records: the window deletes it") << true << 0;
        QTest::newRow("no records: the next recorder deletes it") << false << 0;
    }

    void aRunLeftInAnOwnSlotIsFiled()
    {
        QFETCH(bool, nextIsWindow);
        QFETCH(int, records);
        QTemporaryDir dir;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const Run run = TakenRun(std::max(records, 1), now - Hour);
        QString left;
        {
            RunKeeper dying(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
            dying.runBegun(run);
            if (records > 0)
                dying.recordsTaken(run, 1, records);
            left = dying.journalPath();
        }  // its lock goes with it, as with a killed process
        QVERIFY(QFileInfo::exists(left));

        std::unique_ptr<RunKeeper> next = nextIsWindow
            ? std::make_unique<RunKeeper>(dir.path())
            : std::make_unique<RunKeeper>(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
        QCOMPARE(next->slot(), RunKeeper::Slot::Ours);
        QVERIFY(!QFileInfo::exists(left));
        const QStringList filed = QDir(next->keptFolder()).entryList({QStringLiteral("*.journal")}, QDir::Files);
        QCOMPARE(filed.size(), records > 0 ? 1 : 0);
        if (records > 0)
            QCOMPARE(JournalRecords(QDir(next->keptFolder()).filePath(filed.first())), RunRecords(run, records));
        if (nextIsWindow)
            QVERIFY(!next->leftOver());  // not the window's own: nothing is offered
    }

    // The window starting while a recorder records leaves its journal alone.
    void aLivingOwnSlotIsLeftAlone()
    {
        QTemporaryDir dir;
        const Run run = TakenRun(8, QDateTime::currentMSecsSinceEpoch());
        RunKeeper recorder(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
        recorder.runBegun(run);
        recorder.recordsTaken(run, 1, 3);
        RunKeeper window(dir.path());
        QVERIFY(QFileInfo::exists(recorder.journalPath()));
        QVERIFY(window.keptRuns().isEmpty());
        recorder.recordsTaken(run, 4, 8);
        recorder.runEnded(RunStanding::Ended, 8);
        QVERIFY(recorder.fileAway().ok());
        QCOMPARE(window.keptRuns().size(), 1);
        QCOMPARE(window.keptRuns().first().summary.recordCount, 8);
    }

    void everyOwnSlotTakenKeepsNone()
    {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<RunKeeper>> taken;
        for (int n = 0; n < OwnJournalSlots; ++n)
            taken.push_back(std::make_unique<RunKeeper>(dir.path(), JournalReadLimit, RunKeeper::Seat::Own));
        RunKeeper oneTooMany(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
        QCOMPARE(oneTooMany.slot(), RunKeeper::Slot::Busy);
        QVERIFY(oneTooMany.ownRunOnlyInMemory());
        taken.pop_back();
        RunKeeper nextOne(dir.path(), JournalReadLimit, RunKeeper::Seat::Own);
        QCOMPARE(nextOne.slot(), RunKeeper::Slot::Ours);
        QCOMPARE(QFileInfo(nextOne.journalPath()).fileName(), QStringLiteral("own-%1.journal").arg(OwnJournalSlots));
    }

    // Runs taken within one millisecond (a scripted board takes a run in
    // no time) keep the order they were taken in, past nine of them too.
    void runsOfOneMillisecondStayInTheOrderTaken()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int count = 1; count <= 11; ++count)
            Take(keeper, TakenRun(count, now));
        Take(keeper, TakenRun(20, now + 1));

        QList<int> counts;
        for (const KeptRun& run : keeper.keptRuns())
            counts << run.summary.recordCount;
        QCOMPARE(counts, (QList<int>{20, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    }

    // The list reads only each journal's head and tail when it can; what it
    // shows is what reading the whole journal says.
    void theSummaryFromHeadAndTailIsTheWholeReading_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("settingsAfter");  // factor entries after the end
        QTest::addColumn<bool>("noted");  // the save noted with size and checksum, as now; else as before
        const QString deep = QStringLiteral("/media/stick/") + QString(QStringLiteral("Unterordner-ä/")).repeated(40)
                             + QStringLiteral("messung.txt");
        QTest::newRow("small") << 10 << QString() << 0 << false;
        QTest::newRow("large, saved") << 32000 << QStringLiteral("/a/b/c.txt") << 0 << false;
        QTest::newRow("large, saved twice, settings after") << 32000 << QStringLiteral("/a/second.txt") << 3 << false;
        QTest::newRow("many settings after: read whole") << 5000 << QString() << 1000 << false;
        QTest::newRow("large, noted") << 32000 << QStringLiteral("/a/b/c.txt") << 0 << true;
        QTest::newRow("noted twice, settings after") << 32000 << QStringLiteral("/a/second.txt") << 3 << true;
        QTest::newRow("noted, a path longer than entries hold") << 32000 << deep << 2 << true;
        QTest::newRow("small, a long path") << 10 << deep << 0 << true;
    }
    void theSummaryFromHeadAndTailIsTheWholeReading()
    {
        QFETCH(int, records);
        QFETCH(QString, saved);
        QFETCH(int, settingsAfter);
        QFETCH(bool, noted);
        const Run run = TakenRun(records, 123456789);
        QByteArray bytes = JournalHead() + JournalBeginEntry(run.start()) + JournalLiveEntry(run.record(0));
        for (int i = 1; i <= records; ++i)
            bytes += JournalRecordEntry(i, run.record(i));
        bytes += JournalEndEntry(RunStanding::Ended, records);
        const SavedFile second{saved, 1234567, 1797516189123, QCryptographicHash::hash(saved.toUtf8(), QCryptographicHash::Sha256)};
        const auto savedEntry = [noted](const SavedFile& file) {
            return noted ? JournalWrittenEntries(file) : JournalSavedEntry(file.path);
        };
        if (!saved.isEmpty())
            bytes += savedEntry(SavedFile{QStringLiteral("/a/first.txt"), 5, 6, QByteArray(32, 'x')});
        for (int k = 0; k < settingsAfter; ++k)
            bytes += JournalFactorEntry(0.02);
        if (!saved.isEmpty())
            bytes += savedEntry(second);

        const JournalSummary whole = SummarizeJournal(ReadRunJournal(bytes));
        QVERIFY(whole.known);
        QCOMPARE(whole.recordCount, records);
        QCOMPARE(whole.saved.path, saved);
        QCOMPARE(whole.saved.noted(), noted);
        if (noted)
            QVERIFY(whole.saved == second);
        QVERIFY(ReadRunJournal(bytes) && !ReadRunJournal(bytes).isDamaged());
        const JournalSummary quick = SummarizeJournal(bytes.left(64), bytes.right(4096));
        if (settingsAfter < 100) {
            QVERIFY(quick.known);
            QCOMPARE(quick.recordCount, records);
            QCOMPARE(quick.saved.path, saved);
            QVERIFY(quick.saved == whole.saved);
            QCOMPARE(quick.begin.startedMsUtc, qint64(123456789));
        } else {
            QVERIFY(!quick.known);  // the end entry lies before the tail
        }

        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(KeptRunsFolderName));
        QVERIFY(WriteBytes(dir.filePath(KeptRunsFolderName + QStringLiteral("/x.journal")), bytes));
        RunKeeper keeper(dir.path());
        const QList<KeptRun> runs = keeper.keptRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].summary.recordCount, records);
        QCOMPARE(runs[0].summary.saved.path, saved);
    }

    // A folder of many runs: the newest KeptRunLimit stay; of the older ones
    // the saved and the old unsaved go, unsaved runs of the last day stay.
    void theOldestBeyondTheLimitGo()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QList<qint64> expected;
        // 10 old runs (two days ago), then 50 recent ones; runs 0..4 of the
        // old ones saved; of the recent ones the oldest 3 unsaved.
        for (int k = 0; k < 10; ++k)
            Take(keeper, TakenRun(3, now - 48 * Hour + k * 1000),
                 k < 5 ? dir.filePath(QStringLiteral("old-%1.txt").arg(k)) : QString());
        for (int k = 0; k < 55; ++k) {
            const qint64 at = now - 10 * Hour + k * 1000;
            Take(keeper, TakenRun(3, at), k >= 3 ? dir.filePath(QStringLiteral("recent-%1.txt").arg(k)) : QString());
        }
        QVERIFY(keeper.fileAway().ok());  // the last one leaves the screen too
        for (int k = 54; k >= 5; --k)
            expected << now - 10 * Hour + k * 1000;
        // Beyond the newest 50: the three recent unsaved ones stay, the two
        // recent saved ones and all old ones go.
        expected << now - 10 * Hour + 2000 << now - 10 * Hour + 1000 << now - 10 * Hour;
        QCOMPARE(Starts(keeper.keptRuns()), expected);
    }

    void deletingOneOrAllSaved()
    {
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Take(keeper, TakenRun(3, now - 4 * Hour), dir.filePath(QStringLiteral("a.txt")));
        Take(keeper, TakenRun(3, now - 3 * Hour));
        Take(keeper, TakenRun(3, now - 2 * Hour), dir.filePath(QStringLiteral("b.txt")));
        Take(keeper, TakenRun(3, now - Hour), dir.filePath(QStringLiteral("c.txt")));  // the window's own, saved
        QCOMPARE(keeper.keptRuns().size(), 4);

        const KeptRun unsaved = keeper.keptRuns()[2];
        QCOMPARE(unsaved.summary.begin.startedMsUtc, now - 3 * Hour);
        QVERIFY(keeper.deleteKept(unsaved.path).ok());
        QCOMPARE(Starts(keeper.keptRuns()), (QList<qint64>{now - Hour, now - 2 * Hour, now - 4 * Hour}));

        Take(keeper, TakenRun(3, now), QString());  // unsaved, now the own run
        QVERIFY(keeper.deleteSavedKept().ok());
        QCOMPARE(Starts(keeper.keptRuns()), QList<qint64>{now});
        QVERIFY(keeper.keeping());
    }

    // A journal an earlier Lumetra left (its bytes as that version wrote
    // them) is filed among the kept runs, listed and opened like any other.
    void aJournalOfAnEarlierVersionIsKept()
    {
        const QString fixture = QFINDTESTDATA("../fuzz/corpus/journal/timed-ended");
        QVERIFY(!fixture.isEmpty());
        const QByteArray bytes = ReadAll(fixture);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        const JournalReading& whole = read.value();
        QVERIFY(whole.recordCount > 0);

        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(RunJournalFileName), bytes));
        RunKeeper keeper(dir.path());
        QVERIFY(keeper.leftOver() && *keeper.leftOver());
        QVERIFY(!keeper.fileAway().where().isEmpty());
        const QList<KeptRun> runs = keeper.keptRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].summary.recordCount, whole.recordCount);
        QCOMPARE(runs[0].summary.begin.startedMsUtc, whole.begin.startedMsUtc);
        const Parsed<Run> run = keeper.openKept(runs[0].path);
        QVERIFY2(run, qPrintable(run.why()));
        QCOMPARE(run.value().count(), whole.recordCount);
        QVERIFY(run.value().record(1) == whole.records[1]);
    }

    // runs/ refuses the run (a file in its place, or no permission to rename
    // into it): the run is kept beside the journal under a name of its own,
    // listed and opened; the next run journals as before, and once runs/
    // takes runs again, the one kept aside follows.
    void aRunRefusedByRunsIsKeptBesideTheJournal_data()
    {
        QTest::addColumn<bool>("fileInTheWay");
        QTest::newRow("a file named runs") << true;
        QTest::newRow("runs is read-only") << false;
    }
    void aRunRefusedByRunsIsKeptBesideTheJournal()
    {
        QFETCH(bool, fileInTheWay);
        if (!fileInTheWay)
            SKIP_AS_ROOT();
        QTemporaryDir dir;
        const QString runs = dir.filePath(KeptRunsFolderName);
        if (fileInTheWay)
            QVERIFY(WriteBytes(runs, "not a folder"));
        else
            QVERIFY(QDir().mkpath(runs) && MakeReadOnly(runs));
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const Run first = TakenRun(6, now - Hour);
        Take(keeper, first);

        const Outcome filed = keeper.fileAway();
        QVERIFY(!filed.ok());
        QVERIFY2(filed.why().contains(QDir::toNativeSeparators(runs)), qPrintable(filed.why()));
        // The system's reason, in the system's language.
        QVERIFY2(filed.why().contains(fileInTheWay ? QRegularExpression(QStringLiteral("eine Datei namens runs steht im Weg"))
                                                   : QRegularExpression(QStringLiteral("ermission|erechtigung"))),
                 qPrintable(filed.why()));
        QVERIFY2(filed.why().contains(QStringLiteral("Sorgen Sie dafür, dass Lumetra in ")), qPrintable(filed.why()));
        QVERIFY(!keeper.journalBlocked());
        QCOMPARE(Unfiled(dir.path()).size(), 1);
        QVERIFY2(filed.why().contains(Unfiled(dir.path())[0]), qPrintable(filed.why()));

        const Run second = TakenRun(4, now);
        Take(keeper, second);
        QVERIFY(keeper.keeping());
        QVERIFY(!keeper.ownRunOnlyInMemory());
        const QList<KeptRun> listed = keeper.keptRuns();
        QCOMPARE(Starts(listed), (QList<qint64>{now, now - Hour}));
        QVERIFY(listed[0].current && !listed[1].current);
        const Parsed<Run> opened = keeper.openKept(listed[1].path);
        QVERIFY2(opened, qPrintable(opened.why()));
        QCOMPARE(RunRecords(opened.value()), RunRecords(first));

        // Mended: the next filing takes the run kept aside along.
        if (fileInTheWay)
            QVERIFY(QFile::remove(runs));
        else
            QVERIFY(QFile::setPermissions(runs, WritableFolder));
        const Outcome again = keeper.fileAway();
        QVERIFY2(again.ok(), qPrintable(again.why()));
        QVERIFY(Unfiled(dir.path()).isEmpty());
        QCOMPARE(QDir(runs).entryList({QStringLiteral("*.journal")}).size(), 2);
        QCOMPARE(Starts(keeper.keptRuns()), (QList<qint64>{now, now - Hour}));
    }

    // A data folder that refuses every rename: the run stays in the journal,
    // listed; the next run keeps no journal rather than overwrite it, and
    // says it lives in memory only. Once the folder takes runs again, both
    // the kept run and the next run's journal go on as before.
    void aJournalThatCannotBeFiledIsNeverOverwritten()
    {
        SKIP_AS_ROOT();
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const Run first = TakenRun(5, now - Hour);
        Take(keeper, first);
        const QByteArray journal = ReadAll(keeper.journalPath());
        QVERIFY(MakeReadOnly(dir.path()));

        const Outcome filed = keeper.fileAway();
        QVERIFY(!filed.ok());
        QVERIFY2(filed.why().contains(QDir::toNativeSeparators(keeper.journalPath())), qPrintable(filed.why()));
        QVERIFY2(filed.why().contains(QStringLiteral("keine Schreibberechtigung in ")), qPrintable(filed.why()));
        QVERIFY(keeper.journalBlocked());

        const Run second = TakenRun(3, now);
        Take(keeper, second);
        QVERIFY(!keeper.keeping());
        QVERIFY(keeper.ownRunOnlyInMemory());
        QVERIFY(!keeper.onlyInMemoryReason().isEmpty());
        QCOMPARE(ReadAll(keeper.journalPath()), journal);
        const QList<KeptRun> listed = keeper.keptRuns();
        QCOMPARE(listed.size(), 1);
        QVERIFY(!listed[0].current);
        QVERIFY(!keeper.isOwnJournal(listed[0].path));
        QCOMPARE(JournalRecords(listed[0].path), RunRecords(first));

        QVERIFY(QFile::setPermissions(dir.path(), WritableFolder));
        const Run third = TakenRun(2, now + 1);
        Take(keeper, third);
        QVERIFY(!keeper.journalBlocked());
        QVERIFY(keeper.keeping() && !keeper.ownRunOnlyInMemory());
        QCOMPARE(Starts(keeper.keptRuns()), (QList<qint64>{now + 1, now - Hour}));
    }

    // A journal file that refuses writing: the run is in memory alone, and
    // the keeper says why; the refused file is left as it was.
    void aJournalThatCannotBeWrittenLeavesTheRunInMemory()
    {
        SKIP_AS_ROOT();
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        QCOMPARE(keeper.slot(), RunKeeper::Slot::Ours);
        QVERIFY(MakeReadOnly(dir.path()));
        keeper.runBegun(TakenRun(3, QDateTime::currentMSecsSinceEpoch()));
        const Outcome outcome = keeper.takeWriteOutcome();
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.why().contains(QDir::toNativeSeparators(dir.filePath(RunJournalFileName))),
                 qPrintable(outcome.why()));
        QVERIFY(!keeper.keeping());
        QVERIFY(keeper.ownRunOnlyInMemory());
        QVERIFY(!QFile::exists(dir.filePath(RunJournalFileName)));
        QVERIFY(QFile::setPermissions(dir.path(), WritableFolder));
    }

    // Deleting the saved runs says which could not go, and why.
    void deletingSavedRunsNamesThoseThatStay()
    {
        SKIP_AS_ROOT();
        QTemporaryDir dir;
        RunKeeper keeper(dir.path());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        Take(keeper, TakenRun(3, now - 2 * Hour), dir.filePath(QStringLiteral("a.txt")));
        Take(keeper, TakenRun(3, now - Hour), dir.filePath(QStringLiteral("b.txt")));
        QVERIFY(keeper.fileAway().ok());
        const QString runs = dir.filePath(KeptRunsFolderName);
        QVERIFY(MakeReadOnly(runs));
        const Outcome deleted = keeper.deleteSavedKept();
        QVERIFY(!deleted.ok());
        for (const QString& name : QDir(runs).entryList({QStringLiteral("*.journal")}))
            QVERIFY2(deleted.why().contains(name), qPrintable(deleted.why()));
        QCOMPARE(keeper.keptRuns().size(), 2);
        QVERIFY(QFile::setPermissions(runs, WritableFolder));
    }

    // The disk fills during a run: the journal stops and says so once; what it
    // holds ends with a whole entry and is the run's records as far as it got.
    void aDiskThatFillsStopsTheJournalAndKeepsWhatItHolds()
    {
        QTemporaryDir dir;
        SmallFilesystem disk(dir.filePath(QStringLiteral("small")), 64);
        if (!disk.mounted())
            QSKIP("No small filesystem can be mounted here (needs root)");
        RunKeeper keeper(dir.filePath(QStringLiteral("small")));
        QCOMPARE(keeper.slot(), RunKeeper::Slot::Ours);
        const Run run = TakenRun(8000, QDateTime::currentMSecsSinceEpoch());
        keeper.runBegun(run);
        QVERIFY(keeper.takeWriteOutcome().ok());
        int failedAt = -1;
        for (int i = 1; i <= run.count(); i += 10) {
            keeper.recordsTaken(run, i, std::min(i + 9, run.count()));
            const Outcome outcome = keeper.takeWriteOutcome();
            if (!outcome.ok()) {
                QVERIFY2(outcome.why().contains(QStringLiteral("Das Messjournal ist ausgefallen")), qPrintable(outcome.why()));
                failedAt = i;
                break;
            }
        }
        QVERIFY2(failedAt > 1, "the journal stops part-way");
        QVERIFY(!keeper.keeping());
        QVERIFY(keeper.ownRunOnlyInMemory());
        keeper.recordsTaken(run, failedAt + 10, failedAt + 19);
        QVERIFY(keeper.takeWriteOutcome().ok());  // said once

        const Salvaged<JournalReading> read = ReadRunJournal(ReadAll(keeper.journalPath()));
        QVERIFY2(read && !read.isDamaged(), qPrintable(read.why()));
        QCOMPARE(read.value().recordCount, failedAt - 1);
        QCOMPARE(JournalRecords(keeper.journalPath()), RunRecords(run, failedAt - 1));
    }

    // A kept run that cannot be read is not listed, and says why when opened.
    void anUnreadableKeptRun()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(KeptRunsFolderName));
        const QString path = dir.filePath(KeptRunsFolderName + QStringLiteral("/bad.journal"));
        QVERIFY(WriteBytes(path, QByteArray(5000, '\0')));
        RunKeeper keeper(dir.path());
        QVERIFY(keeper.keptRuns().isEmpty());
        const Parsed<Run> opened = keeper.openKept(path);
        QVERIFY(!opened);
        QVERIFY2(opened.why().contains(QStringLiteral("kein Messjournal")), qPrintable(opened.why()));
    }
};

QTEST_GUILESS_MAIN(TestKeptRuns)
#include "tst_params_kept_runs.moc"
