// The run journal: its format read back, damage of every kind, what SAVE
// writes from it, the file that is written record by record, and the keeper's
// lock and folder.
#include "data_file.h"
#include "folders.h"
#include "journal_file.h"
#include "run_journal.h"
#include "run_keeper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace lumetra;

namespace {

// The casts are needed because braces refuse to narrow an int to a byte. They also wrap a value
// modulo 256, so callers keep their arguments within 0 to 255.
SampleRecord Rec(int a, int b, int c, int d)
{
    return SampleRecord{std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d)};
}

// The bytes are derived from the index, so a record read into the wrong slot shows up. Record 100
// gets Ch1 100 and Ch3 44, as 300 % 256 is 44. damagedJournals() works out Ch3 with the same
// formula, so the two must change together.
SampleRecord RecordFor(int i)
{
    return Rec(i % 256, 200, (3 * i) % 256, 7);
}

// Unit and seconds per record keep their defaults; a test that needs slow mode sets them itself.
// The planned count is also a bound: in damagedJournals_data() a record numbered past it counts as
// damage.
JournalBegin TimedBegin(int planned)
{
    JournalBegin b;
    b.plannedCount = planned;
    b.intervalMs = 50;
    b.calFactor = 0.01965;
    b.startedMsUtc = 1700000000000;
    return b;
}

// A finished timed run of `n` records: head, begin, live record, records, end.
QByteArray FinishedRun(int n)
{
    // The begin entry has to come before the records, as a journal with a record ahead of its
    // begin cannot be used. The live record's bytes differ from those RecordFor() gives for record
    // 1, so the two cannot be confused.
    QByteArray bytes = JournalHead() + JournalBeginEntry(TimedBegin(n)) + JournalLiveEntry(Rec(9, 8, 7, 6));
    for (int i = 1; i <= n; ++i)
        bytes += JournalRecordEntry(i, RecordFor(i));
    // Nothing follows the end entry, which lets damagedJournals_data() find the first record by
    // counting back from the end of the bytes.
    return bytes + JournalEndEntry(RunStanding::Ended, n);
}

// Size of one record entry: kind, size, 14 payload bytes (index, channels,
// send time), check.
constexpr int RecordEntrySize = 18;

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share no members: journals are put together in memory from
// entries, or written below a temporary folder of the test's own.
class RunJournalTest : public QObject {
    Q_OBJECT

private slots:
    // Puts one entry after another into a byte array and reads the whole back, so that later
    // entries can be seen to override earlier ones.
    void aRunReadsBackAsItWasWritten()
    {
        JournalBegin b = TimedBegin(5);
        // An interval of 0 together with a number of seconds per record makes this a slow-mode
        // run.
        b.intervalMs = 0;
        b.secondsPerRecord = 2;
        b.unit = Unit::Celsius50;
        QByteArray bytes = JournalHead() + JournalBeginEntry(b) + JournalLiveEntry(Rec(1, 2, 3, 4));
        // Slow mode: record 0 is a run record too, and a record is overwritten until its period passed.
        bytes += JournalRecordEntry(0, Rec(10, 10, 10, 10));
        // Record 1 is written twice on purpose. The reader must take the repeat as an overwrite,
        // neither as damage nor as one more record.
        bytes += JournalRecordEntry(1, Rec(11, 0, 0, 0));
        bytes += JournalRecordEntry(1, Rec(12, 0, 0, 0));
        // Factor and unit change in the middle of the run. The reading keeps the factor from the
        // begin entry apart from the one last in force, and both are checked below.
        bytes += JournalFactorEntry(0.0201);
        bytes += JournalUnitEntry(Unit::Celsius100);
        bytes += JournalRecordEntry(2, Rec(13, 0, 0, 255));
        bytes += JournalEndEntry(RunStanding::Stopped, 2);

        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        // An undamaged reading gives no reason, so an empty text here says the same as isDamaged()
        // being false.
        QVERIFY(read.why().isEmpty());
        const JournalReading& r = read.value();
        QCOMPARE(r.begin.plannedCount, 5);
        QCOMPARE(r.begin.intervalMs, 0);
        QCOMPARE(r.begin.secondsPerRecord, 2);
        QCOMPARE(r.begin.startedMsUtc, qint64(1700000000000));
        QCOMPARE(r.begin.calFactor, 0.01965);
        // The begin entry still holds 0.01965 while the reading itself has moved on to the later
        // 0.0201.
        QCOMPARE(r.calFactor, 0.0201);
        QVERIFY(r.unit == Unit::Celsius100);
        QVERIFY(r.standing == RunStanding::Stopped);
        // The count is the highest record index, not the number of record entries: four were
        // written, for indices 0, 1, 1 and 2.
        QCOMPARE(r.recordCount, 2);
        QVERIFY(r.record0Known);
        QCOMPARE(int(r.records[0].Ch1), 10);  // the slow-mode record 0 came after the live one
        QCOMPARE(int(r.records[1].Ch1), 12);  // the last write of a record stands
        QCOMPARE(int(r.records[2].Ch4), 255);
    }

    // When each command was sent survives the journal and the restored run;
    // a journal of the version before, which kept no times, still reads,
    // with no times, so that the planned ones stand.
    void sendTimesReadBackAndOlderJournalsStillRead()
    {
        QByteArray timed = JournalHead() + JournalBeginEntry(TimedBegin(3)) + JournalLiveEntry(Rec(9, 9, 9, 9));
        // At an interval of 50 ms record 1 is planned for 50000 µs, so 50210 is 210 µs late. Times
        // off the plan show that the kept time is returned and not one worked out from the
        // interval.
        timed += JournalRecordEntry(1, RecordFor(1), 50210);
        timed += JournalRecordEntry(2, RecordFor(2), NoSentTime) + JournalMarkEntry(2);  // a period without command
        timed += JournalRecordEntry(3, RecordFor(3), 150007) + JournalEndEntry(RunStanding::Ended, 3);
        const Salvaged<JournalReading> read = ReadRunJournal(timed);
        QVERIFY(read && !read.isDamaged());
        const JournalReading& r = read.value();
        // The list is indexed by record, so three records give four elements. Element 0 belongs to
        // the live record, whose entry was written without a time.
        QCOMPARE(r.sentUs, (std::vector<qint64>{NoSentTime, 50210, NoSentTime, 150007}));
        const Run run = RestoreRun(r);
        QVERIFY(run.keptSentTimes());
        QCOMPARE(run.sentUs(1), qint64(50210));
        QCOMPARE(run.sentUs(2), NoSentTime);
        QCOMPARE(run.sentUs(3), qint64(150007));

        // The head has to say version 1 here, because the entries that follow are the untimed ones
        // of that form.
        QByteArray older = JournalHead(1) + JournalBeginEntry(TimedBegin(3)) + JournalLiveEntry(Rec(9, 9, 9, 9));
        for (int i = 1; i <= 3; ++i)
            older += JournalUntimedRecordEntry(i, RecordFor(i));
        older += JournalEndEntry(RunStanding::Ended, 3);
        const Salvaged<JournalReading> readOlder = ReadRunJournal(older);
        QVERIFY2(readOlder && !readOlder.isDamaged(), qPrintable(readOlder.why()));
        const JournalReading& o = readOlder.value();
        QCOMPARE(o.recordCount, 3);
        QCOMPARE(int(o.records[3].Ch3), 9);
        const Run oldRun = RestoreRun(o);
        // False for the run as a whole, which differs from the timed run above: there a single
        // record had no time, yet the run still counts as having kept them.
        QVERIFY(!oldRun.keptSentTimes());
        QCOMPARE(oldRun.record(2).Ch1, RecordFor(2).Ch1);

        // The list reads both from their first and last bytes.
        for (const QByteArray& bytes : {timed, older}) {
            // The summary gets two slices, 64 bytes from the front and 40 from the back, and not
            // the journal itself. The end entry lies in the back slice. left() and right() return
            // the whole array if it is shorter.
            const JournalSummary summary = SummarizeJournal(bytes.left(64), bytes.right(40));
            QVERIFY(summary.known);
            QCOMPARE(summary.recordCount, 3);
        }
    }

    // Which records held no whole reply survives the journal: a mark follows
    // its record, a later write of the record stands unmarked, and a mark for
    // a record the journal does not hold is damage.
    void recordsWithoutWholeReplyReadBackMarked()
    {
        QByteArray bytes = JournalHead() + JournalBeginEntry(TimedBegin(5));
        bytes += JournalRecordEntry(1, Rec(1, 1, 1, 1));
        bytes += JournalRecordEntry(2, Rec(2, 2, 2, 2)) + JournalMarkEntry(2);
        // A mark names its record by index, so it may refer to one before the latest.
        bytes += JournalMarkEntry(1);  // stray bytes found after record 1 was taken
        bytes += JournalRecordEntry(3, Rec(3, 3, 3, 3)) + JournalMarkEntry(3);
        // Writing the record again clears its mark as well as replacing its bytes, which is why
        // element 3 is false below.
        bytes += JournalRecordEntry(3, Rec(4, 4, 4, 4));  // written again, whole this time
        bytes += JournalRecordEntry(4, Rec(5, 5, 5, 5));

        Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read && !read.isDamaged());
        const JournalReading& r = read.value();
        // Sized by the records held, 0 to 4, and not by the five planned.
        QCOMPARE(r.withoutWholeReply, (std::vector<bool>{false, true, true, false, false}));
        const Run run = RestoreRun(r);
        QCOMPARE(run.count(), 4);
        QVERIFY(!run.wholeReply(1) && !run.wholeReply(2));
        QVERIFY(run.wholeReply(3) && run.wholeReply(4));
        QCOMPARE(run.recordsWithoutWholeReply(), 2);

        // The mark comes before record 5 exists, so the reader stops there. The whole record entry
        // behind it is not taken, and the count stays at 4.
        read = ReadRunJournal(bytes + JournalMarkEntry(5) + JournalRecordEntry(5, Rec(6, 6, 6, 6)));
        QVERIFY(read && read.isDamaged());
        QCOMPARE(read.value().recordCount, 4);
    }

    // What SAVE writes for the journaled run is what it writes from the store.
    void restoredRunWritesTheBytesSaveWrites_data()
    {
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<bool>("liveKnown");
        QTest::newRow("point, live record known") << QChar('.') << true;
        QTest::newRow("comma, live record known") << QChar(',') << true;
        // With no live entry in the journal, record 1 has to stand in for record 0.
        QTest::newRow("point, no live record") << QChar('.') << false;
    }
    void restoredRunWritesTheBytesSaveWrites()
    {
        QFETCH(QChar, sep);
        QFETCH(bool, liveKnown);
        QTemporaryDir dir;
        // Fewer than the 20000 planned, so the run is cut off in the middle, and large enough that
        // a record index needs more than one byte.
        constexpr int n = 12345;
        Run taken;
        // The run in the store has its final factor and unit from the start. The journal below
        // begins with 0.01965 and reaches the same values through later entries; the files must
        // still be equal.
        taken.begin(RunStart{RunKind::Timed, 20000, 50, 0, 0.02035, Unit::Celsius50, 0}, {});
        for (int i = 1; i <= n; ++i)
            taken.store(i, RecordFor(i), true);
        // This is the record 0 the restored run is expected to hold: the live one if the journal
        // has it, otherwise a copy of record 1.
        const SampleRecord live = liveKnown ? Rec(9, 8, 7, 6) : RecordFor(1);
        const QString expectedPath = dir.filePath(QStringLiteral("save.txt"));
        VERIFY_WRITTEN(WriteDataFile(expectedPath, taken, live, sep));

        JournalBegin b = TimedBegin(20000);
        QByteArray bytes = JournalHead() + JournalBeginEntry(b);
        if (liveKnown)
            bytes += JournalLiveEntry(Rec(9, 8, 7, 6));
        for (int i = 1; i <= n; ++i)
            bytes += JournalRecordEntry(i, RecordFor(i));
        // No end entry follows, as after a crash, so the standing read back is Running.
        bytes += JournalFactorEntry(0.02035) + JournalUnitEntry(Unit::Celsius50);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QVERIFY(read);
        const JournalReading& r = read.value();
        QVERIFY(r.standing == RunStanding::Running);

        const Run restored = RestoreRun(r);
        QCOMPARE(restored.count(), n);
        QCOMPARE(restored.unit(), Unit::Celsius50);
        const QString restoredPath = dir.filePath(QStringLiteral("restored.txt"));
        VERIFY_WRITTEN(WriteDataFile(restoredPath, restored, restored.record(0), sep));
        const QByteArray expected = ReadAll(expectedPath);
        // Guards against two files that are equal but both wrong. The text stops after the 0 of
        // the factor, ahead of the decimal separator, so it fits the point and the comma rows
        // alike.
        QVERIFY(expected.startsWith("Anzahl: 12345 Intervall [ms]: 50 Kalibrierfaktor: 0"));
        QCOMPARE(ReadAll(restoredPath), expected);
    }

    // Every kind of damage: never more than the whole entries before it.
    void damagedJournals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The columns are read together: a row that is not usable but damaged has a good head and
        // a bad entry, while one that is neither does not get as far as a bad entry.
        QTest::addColumn<bool>("usable");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("damaged");

        const QByteArray run = FinishedRun(40);
        const int end = int(JournalEndEntry(RunStanding::Ended, 40).size());
        // Counted back from the end, so it does not depend on the sizes of the begin and live
        // entries. The 40 records take 40 * 18 = 720 bytes.
        const int firstRecordAt = int(run.size()) - end - 40 * RecordEntrySize;
        QTest::newRow("clean") << run << true << 40 << false;
        QTest::newRow("empty") << QByteArray() << false << 0 << false;
        QTest::newRow("head cut") << run.left(5) << false << 0 << false;
        QTest::newRow("only the head") << run.left(RunJournalHeadSize) << false << 0 << false;
        QTest::newRow("all zeros") << QByteArray(4096, '\0') << false << 0 << false;
        QTest::newRow("unknown version") << (JournalHead(RunJournalVersion + 1) + run.mid(RunJournalHeadSize)) << false << 0 << false;
        QTest::newRow("version 0") << (JournalHead(0) + run.mid(RunJournalHeadSize)) << false << 0 << false;
        QTest::newRow("text file") << QByteArray("Anzahl: 3 Intervall [ms]: 200\r\n") << false << 0 << false;
        QTest::newRow("begin cut") << run.left(RunJournalHeadSize + 10) << false << 0 << true;
        // The cut falls between two entries, so nothing is damaged, and a run without records is
        // still usable.
        QTest::newRow("cut before the first record") << run.left(firstRecordAt) << true << 0 << false;
        // Unlike the row above, this one has a broken entry and no whole record before it, which
        // leaves nothing to salvage.
        QTest::newRow("cut in the first record") << run.left(firstRecordAt + 4) << false << 0 << true;
        // Cuts of 1, 4, 7, 10, 13 and 16 bytes end in different parts of the entry. Records 1 to
        // 25 are whole each time.
        for (int cut = 1; cut < RecordEntrySize; cut += 3)
            QTest::addRow("cut %d bytes into record 26", cut)
                << run.left(firstRecordAt + 25 * RecordEntrySize + cut) << true << 25 << true;
        QTest::newRow("cut in the end entry") << run.left(run.size() - 1) << true << 40 << true;
        QByteArray zeroed = run;
        // The zeros are as long as what they replace, so records 35 to 40 stay whole and in place.
        // The reader still ends at 30: it does not search for a good entry behind a bad one.
        zeroed.replace(firstRecordAt + 30 * RecordEntrySize, 4 * RecordEntrySize, QByteArray(4 * RecordEntrySize, '\0'));
        QTest::newRow("zeros over records 31 to 34") << zeroed << true << 30 << true;
        QTest::newRow("zeros after the end") << (run + QByteArray(8192, '\0')) << true << 40 << true;
        QByteArray flipped = run;
        // Byte 4 lies in the payload, which starts at byte 2 after kind and size. Those two stay
        // right, so the entry looks proper from outside. Records 1 to 9 stand.
        flipped[firstRecordAt + 9 * RecordEntrySize + 4] = char(flipped[firstRecordAt + 9 * RecordEntrySize + 4] ^ 0x10);
        QTest::newRow("a bit flipped in record 10") << flipped << true << 9 << true;
        // The entry is complete but holds a time of -5. Record 3 was already read from the
        // finished run, so the count remains 3.
        QTest::newRow("a send time before the run's clock")
            << (FinishedRun(3) + JournalRecordEntry(3, RecordFor(3), -5)) << true << 3 << true;
        QTest::newRow("a second begin") << (FinishedRun(3) + JournalBeginEntry(TimedBegin(3))) << true << 3 << true;
        QTest::newRow("a record beyond the planned count")
            << (JournalHead() + JournalBeginEntry(TimedBegin(3)) + JournalRecordEntry(1, RecordFor(1))
                + JournalRecordEntry(4, RecordFor(4)))
            << true << 1 << true;
        // The begin entry that comes later does not rescue the journal, since reading stops at the
        // record in front of it.
        QTest::newRow("records before a begin")
            << (JournalHead() + JournalRecordEntry(1, RecordFor(1)) + JournalBeginEntry(TimedBegin(3)))
            << false << 0 << true;
        JournalBegin nanFactor = TimedBegin(3);
        nanFactor.calFactor = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("a factor that is not a number")
            << (JournalHead() + JournalBeginEntry(nanFactor) + JournalRecordEntry(1, RecordFor(1))) << false << 0
            << true;
        // Record 2 behind the bad factor is lost, and the factor from the begin entry stays in
        // force; damagedJournals() checks that it is finite.
        QTest::newRow("an infinite factor later")
            << (JournalHead() + JournalBeginEntry(TimedBegin(3)) + JournalRecordEntry(1, RecordFor(1))
                + JournalFactorEntry(std::numeric_limits<double>::infinity()) + JournalRecordEntry(2, RecordFor(2)))
            << true << 1 << true;
    }
    void damagedJournals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, usable);
        QFETCH(int, records);
        QFETCH(bool, damaged);
        const Salvaged<JournalReading> read = ReadRunJournal(bytes);
        QCOMPARE(bool(read), usable);
        // isDamaged() is true just for a reading that can be used in part. For an unusable one it
        // is false, and the reason in why() has to tell the cases apart.
        QCOMPARE(read.isDamaged(), usable && damaged);
        QCOMPARE(read.why().isEmpty(), usable && !damaged);
        if (!read) {
            // Not usable: the reason tells a damaged entry from a file that is no journal.
            QCOMPARE(read.why().contains(QStringLiteral("Eintrag")), damaged);
            // Checks the row rather than the reader: a journal that cannot be used must not
            // promise records. The return after it keeps value() from being called without a
            // reading.
            QCOMPARE(records, 0);
            return;
        }
        const JournalReading& r = read.value();
        QCOMPARE(r.recordCount, records);
        // Starts at 1 because record 0 is the live record, which does not follow the RecordFor()
        // pattern.
        for (int i = 1; i <= r.recordCount; ++i)
            QCOMPARE(int(r.records[std::size_t(i)].Ch3), (3 * i) % 256);
        QVERIFY(std::isfinite(r.calFactor));
    }

    // Every append is in the file at once (a killed process loses none of it);
    // the device flushes happen off the appending thread, about once per interval.
    void appendsAreInTheFileAtOnceAndFlushesAreRare()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("j"));
        // A short flush interval of 200 ms, so that the loop below, at least a second long, spans
        // several of them.
        JournalFile file(path, std::chrono::milliseconds(200));
        QVERIFY(file.replace(QByteArrayLiteral("head")).ok());
        QCOMPARE(ReadAll(path), QByteArrayLiteral("head"));
        QElapsedTimer clock;
        clock.start();
        QByteArray expected = QByteArrayLiteral("head");
        for (int i = 0; i < 100; ++i) {
            const QByteArray piece = QByteArray::number(i) + ';';
            QVERIFY(file.append(piece).ok());
            expected += piece;
            QCOMPARE(ReadAll(path), expected);  // read by another handle, before any close
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const qint64 ms = clock.elapsed();
        // Two and a half intervals, enough for a flush still due from the last append to happen
        // before the count is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // One flush per interval at most (plus one for a partial interval), and at least one.
        QVERIFY2(file.flushes() >= 1, qPrintable(QString::number(file.flushes())));
        // After 1000 ms the bound is 1000 / 200 + 4 = 9, far below the 100 appends. The added 4
        // leaves room for the flushes at the edges and after the loop.
        QVERIFY2(file.flushes() <= ms / 200 + 4, qPrintable(QStringLiteral("%1 flushes in %2 ms").arg(file.flushes()).arg(ms)));
        const int idle = file.flushes();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        QCOMPARE(file.flushes(), idle);  // nothing appended: nothing flushed

        QVERIFY(file.remove().ok());
        QVERIFY(!QFile::exists(path));
        // After remove() an append has to fail and must not create the file again, or a discarded
        // run would come back.
        QVERIFY(!file.append(QByteArrayLiteral("x")).ok());
        QVERIFY(!QFile::exists(path));
    }

    void aFailedWriteIsReportedOnce()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        RunKeeper keeper(folder);
        // The keeper must hold the folder first, so that the failure below comes from the path and
        // not from the lock.
        QCOMPARE(keeper.slot(), RunKeeper::Slot::Ours);
        Run run;
        run.begin(RunStart{RunKind::Timed, 300, 200, 0, 0.01965, Unit::Volt, 0}, {});
        // A folder where the journal should be: it cannot be opened as a file.
        QVERIFY(QDir().mkpath(keeper.journalPath()));
        keeper.runBegun(run);
        QVERIFY(!keeper.keeping());
        // runBegun() reports nothing by itself; the failure waits here. Taking it also clears it,
        // which the last check relies on.
        const Outcome writes = keeper.takeWriteOutcome();
        QVERIFY(!writes.ok());
        QVERIFY2(writes.why().contains(QDir::toNativeSeparators(keeper.journalPath())), qPrintable(writes.why()));
        // The keeper has given up on this run, so later records are dropped without a second
        // report.
        keeper.recordsTaken(run, 1, 3);
        QVERIFY(keeper.takeWriteOutcome().ok());
    }

    // The folder's journal has one writer: a second keeper never touches it.
    void aSecondKeeperKeepsNoJournal()
    {
        QTemporaryDir dir;
        Run run;
        run.begin(RunStart{RunKind::Timed, 3, 200, 0, 0.01965, Unit::Volt, 1}, RecordFor(100));
        for (int i = 1; i <= 3; ++i)
            run.store(i, RecordFor(i + 100), true);
        Run second = run;
        // The start time is 2 instead of 1, which is how the end of the test tells whose run is in
        // the journal.
        second.begin(RunStart{RunKind::Timed, 3, 200, 0, 0.01965, Unit::Volt, 2}, RecordFor(100));
        QByteArray first;
        {
            RunKeeper one(dir.path());
            QCOMPARE(one.slot(), RunKeeper::Slot::Ours);
            one.runBegun(run);
            one.recordsTaken(run, 1, 2);
            first = ReadAll(one.journalPath());
            {
                RunKeeper two(dir.path());
                QCOMPARE(two.slot(), RunKeeper::Slot::Busy);
                // A journal does lie in the folder, but it belongs to the running keeper and must
                // not be offered as left over.
                QVERIFY(!two.leftOver());
                two.runBegun(second);
                two.recordsTaken(second, 1, 3);
                QVERIFY(!two.keeping());
                QVERIFY(!two.forget().ok());
                QVERIFY(!two.setAside().ok());
            }
            QCOMPARE(ReadAll(one.journalPath()), first);
            // The first keeper goes on writing after the second is gone, so the second's end did
            // not take the lock away.
            one.recordsTaken(run, 3, 3);
        }
        // The lock went with the first keeper; the next one finds its run.
        RunKeeper next(dir.path());
        QCOMPARE(next.slot(), RunKeeper::Slot::Ours);
        QVERIFY(next.leftOver());
        // Two questions: the line above asks whether a journal was found, this one whether it
        // could be read.
        QVERIFY(*next.leftOver());
        QCOMPARE(next.leftOver()->value().recordCount, 3);
        QCOMPARE(next.leftOver()->value().begin.startedMsUtc, qint64(1));
    }

    void setAsideRenamesAndKeepsTheBytes()
    {
        QTemporaryDir dir;
        const QByteArray junk(100, '\0');
        QVERIFY(WriteBytes(dir.filePath(RunJournalFileName), junk));
        RunKeeper keeper(dir.path());
        QVERIFY(keeper.leftOver());
        // Zeros are no journal, yet the file is still reported as left over, so that it can be set
        // aside instead of being overwritten.
        QVERIFY(!*keeper.leftOver());
        const Outcome aside = keeper.setAside();
        QVERIFY(aside.ok());
        QVERIFY(!QFile::exists(keeper.journalPath()));
        QCOMPARE(ReadAll(aside.where()), junk);
        QVERIFY(!keeper.leftOver());
    }

    void aJournalTooLongToReadIsDamagedAfterTheLimit()
    {
        QTemporaryDir dir;
        const QByteArray run = FinishedRun(40);
        QVERIFY(WriteBytes(dir.filePath(RunJournalFileName), run));
        // The limit leaves out the last 39 bytes: the end entry and part of the records. That is
        // more than one record of 18 bytes and less than two, so the cut falls inside record 39
        // and 38 remain.
        RunKeeper keeper(dir.path(), run.size() - 2 * RecordEntrySize - 3);
        QVERIFY(*keeper.leftOver());
        QVERIFY(keeper.leftOver()->isDamaged());
        QCOMPARE(keeper.leftOver()->value().recordCount, 38);
    }

    void theFolderFollowsXdgDataHome()
    {
        QTemporaryDir dir;
        const QByteArray before = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
        const QString folder = RunJournalFolder();
        // Put back before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the variable changed for whatever runs next.
        qputenv("XDG_DATA_HOME", before);
        QCOMPARE(folder, dir.filePath(QStringLiteral("Lumetra")));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(RunJournalTest)
#include "tst_params_run_journal.moc"
