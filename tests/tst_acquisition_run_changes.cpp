/*
 * Drives a ModuleState through the changes of a run (start, early stop, completion, single shot,
 * save, return to monitoring, showing another run) and checks what each change leaves behind.
 * Tests that need records start a capture with BeginCaptured and feed it through StepReported over
 * a fake serial line, which returns true once the planned records are in. They then call the
 * function under test and compare the Recording, CaptureDone and RunActive flags with the contents
 * of CurrentRun. The live Samples array is checked separately, because records of a timed run are
 * kept in CurrentRun.
 */
#include "recording_fixture.h"

#include <QTest>

using namespace lumetra;
using namespace recording_fixture;

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name then runs once per row. The tests share no members, since each builds its
// own state.
class TestRunChanges : public QObject {
    Q_OBJECT

private slots:
    void hasValidInterval_data();
    void hasValidInterval();
    void beginRunSetsModeAndPeriod_data();
    void beginRunSetsModeAndPeriod();
    void beginRunResetsCounters();

    void endRunEarlyKeepsRecordsTaken_data();
    void endRunEarlyKeepsRecordsTaken();
    void endRunEarlyAfterCompletionKeepsFullLength();

    void singleShotStateChanges();
    void returnToMonitorClearsFirstTwoThousand();
    void finishRunKeepsTheRunOnScreen();
    void showRunPutsAFinishedRunOnScreen();
    void saveKeepsTheRun_data();
    void saveKeepsTheRun();
};

void TestRunChanges::hasValidInterval_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("valid");
    // Zero in all three fields is the one rejected case; a single non-zero field is enough.
    QTest::newRow("all zero") << 0 << 0 << 0 << false;
    QTest::newRow("ms only") << 10 << 0 << 0 << true;
    QTest::newRow("seconds only") << 0 << 0 << 1 << true;
    QTest::newRow("minutes only") << 0 << 1 << 0 << true;
    QTest::newRow("all set") << 990 << 59 << 59 << true;
}

void TestRunChanges::hasValidInterval()
{
    QFETCH(int, ms);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, valid);
    ModuleState state;
    state.interval.IntervalMs = ms;
    state.interval.IntervalMin = minutes;
    state.interval.IntervalSec = seconds;
    QCOMPARE(HasValidInterval(state), valid);
}

void TestRunChanges::beginRunSetsModeAndPeriod_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("slow");
    QTest::addColumn<int>("secondsPerRecord");  // 7 is the value left from before

    // A non-zero ms value selects fast mode and becomes the period, even when minutes and seconds
    // are set too. SecondsPerRecord is then left alone, hence the 7.
    QTest::newRow("200 ms") << 200 << 0 << 0 << 200 << false << 7;
    QTest::newRow("ms beats minutes and seconds") << 10 << 2 << 30 << 10 << false << 7;
    QTest::newRow("1 s") << 0 << 0 << 1 << 1000 << true << 1;
    // Slow mode ticks once a second whatever the interval, and the interval goes into
    // SecondsPerRecord instead: 1 * 60 + 30 = 90 here, 59 * 60 + 59 = 3599 in the next row.
    QTest::newRow("1 min 30 s") << 0 << 1 << 30 << 1000 << true << 90;
    QTest::newRow("59 min 59 s") << 0 << 59 << 59 << 1000 << true << 3599;
}

void TestRunChanges::beginRunSetsModeAndPeriod()
{
    QFETCH(int, ms);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, period);
    QFETCH(bool, slow);
    QFETCH(int, secondsPerRecord);

    ModuleState state;
    state.SecondsPerRecord = 7;
    // Seeded with the opposite of the expected mode, so a plan that merely copied the old flag
    // would fail.
    state.interval.SlowMode = !slow;
    state.interval.IntervalMs = ms;
    state.interval.IntervalMin = minutes;
    state.interval.IntervalSec = seconds;
    const CapturePlan plan = BeginRun(state, Unit::Volt, 0);
    QCOMPARE(plan.periodMs, period);
    QCOMPARE(plan.SlowMode, slow);
    QCOMPARE(state.SecondsPerRecord, secondsPerRecord);
}

void TestRunChanges::beginRunResetsCounters()
{
    ModuleState state;
    // The index, tick count and flags start at values that differ from those expected afterwards,
    // so the checks pass only if BeginRun writes them. RecordCount is an input: it becomes the
    // planned length of the run.
    state.interval.RecordCount = 1234;
    state.SampleIndex = 55;
    state.SlowTickCount = 9;
    state.CaptureDone = true;
    state.Recording = false;
    state.RunActive = false;
    state.interval.IntervalMs = 50;
    state.calibration.CalFactor = 0.02;
    state.Samples[0] = SampleRecord{1, 2, 3, 4};

    BeginRun(state, Unit::Celsius50, 1234567);
    QVERIFY(state.Recording);
    QVERIFY(state.RunActive);
    QVERIFY(!state.CaptureDone);
    QCOMPARE(state.SampleIndex, 0);
    QCOMPARE(state.SlowTickCount, 0);
    // A new run of its own: planned count, interval, factor, unit, time and
    // the live record as record 0; nothing taken yet.
    const Run& run = state.CurrentRun;
    QCOMPARE(run.count(), 0);
    QCOMPARE(run.axisCount(), 1234);
    QCOMPARE(run.intervalMs(), 50);
    QCOMPARE(run.calFactor(), 0.02);
    QCOMPARE(run.unit(), Unit::Celsius50);
    QCOMPARE(run.startedMsUtc(), qint64(1234567));
    QCOMPARE(run.standing(), RunStanding::Running);
    QVERIFY(run.record(0) == (SampleRecord{1, 2, 3, 4}));
    QVERIFY(!run.isSaved());
}

void TestRunChanges::endRunEarlyKeepsRecordsTaken_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("runLength");

    QTest::newRow("fast, 40 of 300") << 200 << 0 << 40 << 40;
    QTest::newRow("fast, before the first step") << 200 << 0 << 0 << 0;
    // In slow mode a step is a one-second tick, so the length is ticks divided by seconds per
    // record, rounded down: 5 / 2 = 2 and, in the next row, 1 / 2 = 0.
    QTest::newRow("slow 2 s, tick 5 is in record 2") << 0 << 2 << 5 << 2;
    QTest::newRow("slow 2 s, tick 1 is in record 0") << 0 << 2 << 1 << 0;
}

void TestRunChanges::endRunEarlyKeepsRecordsTaken()
{
    QFETCH(int, ms);
    QFETCH(int, seconds);
    QFETCH(int, steps);
    QFETCH(int, runLength);

    auto state = MakeState();
    BoardOnLine board;
    state->interval.IntervalMs = ms;
    state->interval.IntervalSec = seconds;
    state->interval.RecordCount = 300;
    auto capture = BeginCaptured(*state);
    // No row reaches the 300 planned records, so a step that reports the end of the run is a
    // failure here.
    for (int i = 0; i < steps; ++i)
        QVERIFY(!StepReported(*state, *capture, board.line));

    EndRunEarly(*state);
    QCOMPARE(state->CurrentRun.count(), runLength);
    QCOMPARE(state->CurrentRun.axisCount(), 300);
    QCOMPARE(state->CurrentRun.standing(), RunStanding::Stopped);
    QCOMPARE(state->SampleIndex, 0);
    QVERIFY(state->CaptureDone);
    QVERIFY(!state->Recording);
    // Stopping ends the recording but leaves the run active, with CaptureDone set.
    QVERIFY(state->RunActive);
    // The planned count is not shortened to the number of records taken; BeginRun reads it as the
    // length of a new run.
    QCOMPARE(state->interval.RecordCount, 300);
    // The records taken stay; STOP does not purge the line.
    if (runLength > 0)
        QVERIFY(!IsUntouched(state->CurrentRun.record(runLength)));
    QCOMPARE(board.line.count(FakeSerialLine::Op::Purge), 0);
}

void TestRunChanges::endRunEarlyAfterCompletionKeepsFullLength()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    auto capture = BeginCaptured(*state);
    int steps = 0;
    // The limit of 20 keeps the loop from hanging if the end of this 10-record run is never
    // reported; the CaptureDone check below would then fail.
    while (!StepReported(*state, *capture, board.line) && steps < 20)
        ++steps;
    // Between the last record and the end-of-run steps both flags are set. EndRunEarly called in
    // this gap must treat the run as complete: Ended with all 10 records, not Stopped.
    QVERIFY(state->CaptureDone);
    QVERIFY(state->Recording);

    EndRunEarly(*state);
    QCOMPARE(state->CurrentRun.count(), 10);
    QCOMPARE(state->CurrentRun.standing(), RunStanding::Ended);
    QCOMPARE(state->SampleIndex, 0);
    QVERIFY(state->CaptureDone);
    QVERIFY(!state->Recording);
    QVERIFY(state->RunActive);
}

void TestRunChanges::singleShotStateChanges()
{
    auto state = MakeState();
    state->interval.RecordCount = 300;
    state->CaptureDone = true;
    state->Recording = false;
    state->RunActive = false;

    BeginSingleShot(*state, Unit::Volt, 0);
    QVERIFY(!state->CaptureDone);
    QVERIFY(state->Recording);
    // A single shot becomes active only in FinishSingleShot, unlike a timed run, which BeginRun
    // makes active at once.
    QVERIFY(!state->RunActive);
    for (int k = 0; k <= 1000; ++k)
        QVERIFY2(IsZero(state->Samples[k]), qPrintable(QString::number(k)));
    // Clearing covers index 0 and the 1000 burst records, and must stop there.
    QVERIFY(IsUntouched(state->Samples[1001]));
    QCOMPARE(state->interval.RecordCount, 300);

    // The pattern fits in a byte and shows any shift between Samples and the run: record 199 must
    // hold 199 and record 200 must hold 0, so an offset of one would fail.
    for (int k = 1; k <= 1000; ++k)
        state->Samples[std::size_t(k)].Ch1 = std::uint8_t(k % 200);  // the burst
    FinishSingleShot(*state);
    QCOMPARE(state->CurrentRun.kind(), RunKind::SingleShot);
    // The length is that of the burst, not the 300 in RecordCount, which stays as set for timed
    // runs.
    QCOMPARE(state->CurrentRun.count(), 1000);
    QCOMPARE(state->CurrentRun.axisCount(), 1000);
    for (int k : {1, 199, 200, 1000})
        QCOMPARE(int(state->CurrentRun.record(k).Ch1), k % 200);
    QVERIFY(state->RunActive);
    QVERIFY(!state->Recording);
    QVERIFY(!state->CaptureDone);
}

void TestRunChanges::returnToMonitorClearsFirstTwoThousand()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 300);
    auto capture = BeginCaptured(*state);
    StepReported(*state, *capture, board.line);

    state->CaptureDone = true;  // ended, its end-of-run steps still to come
    ReturnToMonitor(*state);
    QVERIFY(!state->Recording);
    QVERIFY(!state->RunActive);
    QVERIFY(!state->CaptureDone);
    for (int k = 0; k <= 2000; ++k)
        QVERIFY2(IsZero(state->Samples[k]), qPrintable(QString::number(k)));
    // The first index past the cleared range and the last one of the array mark where clearing has
    // to end.
    QVERIFY(IsUntouched(state->Samples[2001]));
    QVERIFY(IsUntouched(state->Samples[MaxRecordCount]));
    // The run itself is kept as it was, off the screen.
    QCOMPARE(state->CurrentRun.count(), 1);
    QVERIFY(WrittenBy(state->CurrentRun.record(1), 1));
}

void TestRunChanges::finishRunKeepsTheRunOnScreen()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    auto capture = BeginCaptured(*state);
    while (!StepReported(*state, *capture, board.line)) {
    }
    QVERIFY(state->Recording && state->CaptureDone);

    // FinishRun clears CaptureDone as well as Recording, whereas EndRunEarly leaves CaptureDone
    // set.
    FinishRun(*state);
    QVERIFY(!state->Recording);
    QVERIFY(!state->CaptureDone);
    QVERIFY(state->RunActive);
    QCOMPARE(state->CurrentRun.count(), 10);
    QVERIFY(WrittenBy(state->CurrentRun.record(10), 10));
}

void TestRunChanges::showRunPutsAFinishedRunOnScreen()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 300);
    auto capture = BeginCaptured(*state);
    StepReported(*state, *capture, board.line);
    state->CaptureDone = true;  // its end-of-run steps still to come

    Run other;
    other.begin(RunStart{RunKind::Timed, 5, 100, 0, 0.02, Unit::Celsius100, 42}, SampleRecord{9, 9, 9, 9});
    // Taken records are numbered from 1, as record 0 is the one passed to begin. Record 3 is
    // stored as lacking a whole reply, which gives the count of 1 checked at the end.
    for (int k = 1; k <= 5; ++k)
        other.store(k, SampleRecord{std::uint8_t(k), 0, 0, 0}, k != 3);
    other.finish(RunStanding::Ended, 5);
    // The state still has a recording waiting for its end-of-run steps. Both flags must go, or
    // those steps would be applied to the run now shown.
    MakeShownRun(*state, other);
    QVERIFY(state->RunActive);
    QVERIFY(!state->Recording);
    QVERIFY(!state->CaptureDone);  // no end-of-run steps for it
    QCOMPARE(state->CurrentRun.count(), 5);
    QCOMPARE(state->CurrentRun.unit(), Unit::Celsius100);
    QCOMPARE(RecordsWithoutWholeReply(*state), 1);
}

void TestRunChanges::saveKeepsTheRun_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("written") << true;
    QTest::newRow("cancelled") << false;
}

// SAVE no longer clears what it wrote: a second SAVE writes the same records.
void TestRunChanges::saveKeepsTheRun()
{
    QFETCH(bool, written);
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 3);
    auto capture = BeginCaptured(*state);
    while (!StepReported(*state, *capture, board.line)) {
    }
    // A copy taken before the save, so that the records can be compared afterwards.
    const Run before = state->CurrentRun;
    // Recording is still set after the last step; a written file and a cancelled save must both
    // turn it off, but only the first marks the run as saved.
    written ? RunSaved(*state, SavedFile::PathOnly(QStringLiteral("/tmp/x.txt"))) : SaveCancelled(*state);
    QVERIFY(!state->Recording);
    QCOMPARE(state->CurrentRun.isSaved(), written);
    if (written)
        QCOMPARE(state->CurrentRun.savedPath(), QStringLiteral("/tmp/x.txt"));
    QCOMPARE(state->CurrentRun.count(), 3);
    // Four records are compared: record 0 and the 3 taken.
    QVERIFY(std::equal(before.records(), before.records() + 4, state->CurrentRun.records()));
    QVERIFY(IsUntouched(state->Samples[0]));
    QVERIFY(IsUntouched(state->Samples[1]));
}

// Runs with a QCoreApplication, so no display is needed. The moc include that follows is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestRunChanges)
#include "tst_acquisition_run_changes.moc"
