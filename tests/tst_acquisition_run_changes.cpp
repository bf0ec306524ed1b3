#include "recording_fixture.h"

#include <QTest>

using namespace lumetra;
using namespace recording_fixture;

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
    void storeIsShownAsARunOnlyWithoutOne_data();
    void storeIsShownAsARunOnlyWithoutOne();
    void saveClearsOnlyWhenWritten_data();
    void saveClearsOnlyWhenWritten();
};

void TestRunChanges::hasValidInterval_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("valid");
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
    state.IntervalMs = ms;
    state.IntervalMin = minutes;
    state.IntervalSec = seconds;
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

    QTest::newRow("200 ms") << 200 << 0 << 0 << 200 << false << 7;
    QTest::newRow("ms beats minutes and seconds") << 10 << 2 << 30 << 10 << false << 7;
    QTest::newRow("1 s") << 0 << 0 << 1 << 1000 << true << 1;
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
    state.SlowMode = !slow;
    state.IntervalMs = ms;
    state.IntervalMin = minutes;
    state.IntervalSec = seconds;
    QCOMPARE(BeginRun(state), period);
    QCOMPARE(state.SlowMode, slow);
    QCOMPARE(state.SecondsPerRecord, secondsPerRecord);
}

void TestRunChanges::beginRunResetsCounters()
{
    ModuleState state;
    state.RecordCount = 1234;
    state.SampleIndex = 55;
    state.SlowTickCount = 9;
    state.CaptureDone = true;
    state.Recording = false;
    state.RunActive = false;
    state.RunLength = 40;
    state.RunAxisCount = 1000;

    BeginRun(state);
    QVERIFY(state.Recording);
    QVERIFY(state.RunActive);
    QVERIFY(!state.CaptureDone);
    QCOMPARE(state.SampleIndex, 0);
    QCOMPARE(state.SlowTickCount, 0);
    QCOMPARE(state.RunLength, 1234);
    QCOMPARE(state.RunAxisCount, 1234);
}

void TestRunChanges::endRunEarlyKeepsRecordsTaken_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("runLength");

    QTest::newRow("fast, 40 of 300") << 200 << 0 << 40 << 40;
    QTest::newRow("fast, before the first step") << 200 << 0 << 0 << 0;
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
    state->IntervalMs = ms;
    state->IntervalSec = seconds;
    state->RecordCount = 300;
    BeginRun(*state);
    for (int i = 0; i < steps; ++i)
        QVERIFY(!Step(*state, board.line));

    EndRunEarly(*state);
    QCOMPARE(state->RunLength, runLength);
    QCOMPARE(state->RunAxisCount, 300);
    QCOMPARE(state->SampleIndex, 0);
    QVERIFY(state->CaptureDone);
    QVERIFY(!state->Recording);
    QVERIFY(state->RunActive);
    QCOMPARE(state->RecordCount, 300);
    // The records taken stay; STOP does not purge the line.
    if (runLength > 0)
        QVERIFY(!IsUntouched(state->Samples[runLength]));
    QVERIFY(IsUntouched(state->Samples[runLength + 1]));
    QCOMPARE(board.line.count(FakeSerialLine::Op::Purge), 0);
}

void TestRunChanges::endRunEarlyAfterCompletionKeepsFullLength()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    BeginRun(*state);
    int steps = 0;
    while (!Step(*state, board.line) && steps < 20)
        ++steps;
    QVERIFY(state->CaptureDone);
    QVERIFY(state->Recording);

    EndRunEarly(*state);
    QCOMPARE(state->RunLength, 10);
    QCOMPARE(state->SampleIndex, 0);
    QVERIFY(state->CaptureDone);
    QVERIFY(!state->Recording);
    QVERIFY(state->RunActive);
}

void TestRunChanges::singleShotStateChanges()
{
    auto state = MakeState();
    state->RecordCount = 300;
    state->RunLength = 40;
    state->RunAxisCount = 300;
    state->CaptureDone = true;
    state->Recording = false;
    state->RunActive = false;

    BeginSingleShot(*state);
    QVERIFY(!state->CaptureDone);
    QVERIFY(state->Recording);
    QVERIFY(!state->RunActive);
    for (int k = 0; k <= 1000; ++k)
        QVERIFY2(IsZero(state->Samples[k]), qPrintable(QString::number(k)));
    QVERIFY(IsUntouched(state->Samples[1001]));
    QCOMPARE(state->RecordCount, 300);

    FinishSingleShot(*state);
    QCOMPARE(state->RecordCount, 1000);
    QCOMPARE(state->RunLength, 1000);
    QCOMPARE(state->RunAxisCount, 1000);
    QVERIFY(state->RunActive);
    QVERIFY(!state->Recording);
    QVERIFY(!state->CaptureDone);
}

void TestRunChanges::returnToMonitorClearsFirstTwoThousand()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 300);
    BeginRun(*state);
    Step(*state, board.line);

    state->CaptureDone = true;  // ended, its end-of-run steps still to come
    ReturnToMonitor(*state);
    QVERIFY(!state->Recording);
    QVERIFY(!state->RunActive);
    QVERIFY(!state->CaptureDone);
    for (int k = 0; k <= 2000; ++k)
        QVERIFY2(IsZero(state->Samples[k]), qPrintable(QString::number(k)));
    QVERIFY(IsUntouched(state->Samples[2001]));
    QVERIFY(IsUntouched(state->Samples[MaxRecordCount]));
}

void TestRunChanges::finishRunKeepsTheRunOnScreen()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    BeginRun(*state);
    while (!Step(*state, board.line)) {
    }
    QVERIFY(state->Recording && state->CaptureDone);

    FinishRun(*state);
    QVERIFY(!state->Recording);
    QVERIFY(!state->CaptureDone);
    QVERIFY(state->RunActive);
    QCOMPARE(state->RunLength, 10);
    QVERIFY(WrittenBy(state->Samples[10], 10));
}

void TestRunChanges::storeIsShownAsARunOnlyWithoutOne_data()
{
    QTest::addColumn<bool>("runOnScreen");
    QTest::addColumn<int>("length");
    QTest::newRow("no run: the store over the record count") << false << 300;
    QTest::newRow("a run on screen keeps its length") << true << 40;
}

void TestRunChanges::storeIsShownAsARunOnlyWithoutOne()
{
    QFETCH(bool, runOnScreen);
    QFETCH(int, length);
    ModuleState state;
    state.RecordCount = 300;
    state.RunLength = 40;
    state.RunAxisCount = 1000;
    state.RunActive = runOnScreen;
    ShowStoreAsRun(state);
    QCOMPARE(state.RunLength, length);
    QCOMPARE(state.RunAxisCount, runOnScreen ? 1000 : 300);
}

void TestRunChanges::saveClearsOnlyWhenWritten_data()
{
    QTest::addColumn<bool>("written");
    QTest::newRow("written") << true;
    QTest::newRow("cancelled") << false;
}

void TestRunChanges::saveClearsOnlyWhenWritten()
{
    QFETCH(bool, written);
    auto state = MakeState();
    state->Recording = true;
    written ? RunSaved(*state) : SaveCancelled(*state);
    QVERIFY(!state->Recording);
    for (int k : {0, 1, 2000})
        QCOMPARE(IsZero(state->Samples[k]), written);
    QVERIFY(IsUntouched(state->Samples[2001]));
}

QTEST_GUILESS_MAIN(TestRunChanges)
#include "tst_acquisition_run_changes.moc"
