#include "recording_fixture.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <vector>

using namespace lumetra;
using namespace recording_fixture;

class TestRecording : public QObject {
    Q_OBJECT

private slots:
    void fastRunWritesRecordsOneToCount();
    void slowRunKeepsLastSampleOfEachPeriod_data();
    void slowRunKeepsLastSampleOfEachPeriod();
    void longestRunEndsAtLastRecordOfStore();
    void indexBeyondStoreIsNotWritten();
    void missingBytesKeepPreviousValues();
    void lostLineIsRecoveredBeforeTheRequest();
    void stepAfterRunEndedLeavesStoreAlone_data();
    void stepAfterRunEndedLeavesStoreAlone();

    void spoiledRepliesAreDroppedAndMarked_data();
    void spoiledRepliesAreDroppedAndMarked();
    void periodsWithoutAnExchangeAreMarked_data();
    void periodsWithoutAnExchangeAreMarked();
    void runEndsAtItsLastPeriodWhateverWasMissed();
    void strayBytesAfterTheLastReplyMarkIt();
    void owedRepliesNeverPassForFreshOnes_data();
    void owedRepliesNeverPassForFreshOnes();
    void aHealthyRunNeverWaitsForSilence();
    void countCoversTheRunOnly();
};

void TestRecording::fastRunWritesRecordsOneToCount()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    const CapturePlan plan = BeginRun(*state, Unit::Volt, 0);
    QCOMPARE(plan.periodMs, 10);
    auto capture = Captured(*state, plan);

    for (int step = 1; step <= 9; ++step) {
        QVERIFY2(!Step(*capture, board.line), qPrintable(QString::number(step)));
        QCOMPARE(capture->SampleIndex, step);
    }
    QCOMPARE(board.line.count(FakeSerialLine::Op::Purge), 0);
    QVERIFY(!capture->CaptureDone);

    QVERIFY(Step(*capture, board.line));
    QCOMPARE(capture->SampleIndex, 0);
    QVERIFY(capture->CaptureDone);
    QVERIFY(capture->Recording);
    QCOMPARE(board.line.count(FakeSerialLine::Op::Purge), 1);
    QCOMPARE(board.line.calls.back().op, FakeSerialLine::Op::Purge);

    QVERIFY(IsUntouched(capture->CurrentRun.record(0)));
    for (int k = 1; k <= 10; ++k)
        QVERIFY2(WrittenBy(capture->CurrentRun.record(k), k), qPrintable(QString::number(k)));
    QCOMPARE(capture->CurrentRun.count(), 10);
    QCOMPARE(capture->CurrentRun.standing(), RunStanding::Ended);
    QCOMPARE(board.line.values(FakeSerialLine::Op::Send), std::vector<int>(10, 0));
}

void TestRecording::slowRunKeepsLastSampleOfEachPeriod_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("recordCount");
    // For records 0..recordCount: the tick whose sample the record keeps (0: never written).
    QTest::addColumn<QList<int>>("keptTick");
    QTest::addColumn<int>("endTick");

    QTest::newRow("2 s, 3 records") << 0 << 2 << 3 << QList<int>{1, 3, 5, 6} << 6;
    QTest::newRow("1 s, 3 records") << 0 << 1 << 3 << QList<int>{0, 1, 2, 3} << 3;
    QTest::newRow("5 s, 2 records") << 0 << 5 << 2 << QList<int>{4, 9, 10} << 10;
    QTest::newRow("1 min 5 s, 1 record") << 1 << 5 << 1 << QList<int>{64, 65} << 65;
}

void TestRecording::slowRunKeepsLastSampleOfEachPeriod()
{
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(int, recordCount);
    QFETCH(QList<int>, keptTick);
    QFETCH(int, endTick);

    auto state = MakeState();
    BoardOnLine board;
    SetSlow(*state, minutes, seconds, recordCount);
    const CapturePlan plan = BeginRun(*state, Unit::Volt, 0);
    QCOMPARE(plan.periodMs, 1000);
    auto capture = Captured(*state, plan);
    QVERIFY(capture->Plan.SlowMode);

    int tick = 0;
    bool ended = false;
    while (!ended && tick < endTick + 5) {
        ++tick;
        ended = Step(*capture, board.line);
        QCOMPARE(capture->SlowTickCount, tick);
    }
    QVERIFY(ended);
    QCOMPARE(tick, endTick);
    QCOMPARE(capture->SampleIndex, 0);

    for (int k = 0; k <= recordCount; ++k) {
        const SampleRecord& r = capture->CurrentRun.record(k);
        const QByteArray where = "record " + QByteArray::number(k) + " holds " + QByteArray::number(WriterOf(r));
        if (keptTick[k] == 0)
            QVERIFY2(IsUntouched(r), where.constData());
        else
            QVERIFY2(WrittenBy(r, keptTick[k]), where.constData());
    }
    QCOMPARE(capture->CurrentRun.count(), recordCount);
}

void TestRecording::longestRunEndsAtLastRecordOfStore()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, MaxRecordCount);
    auto capture = BeginCaptured(*state);

    int steps = 0;
    bool ended = false;
    while (!ended && steps < MaxRecordCount + 10) {
        ++steps;
        ended = Step(*capture, board.line);
    }
    QCOMPARE(steps, MaxRecordCount);
    QVERIFY(WrittenBy(capture->CurrentRun.record(MaxRecordCount), MaxRecordCount));
    QVERIFY(WrittenBy(capture->CurrentRun.record(MaxRecordCount - 1), MaxRecordCount - 1));
    QVERIFY(IsUntouched(capture->CurrentRun.record(0)));
    QCOMPARE(capture->SampleIndex, 0);
    QCOMPARE(capture->Plan.RecordCount, MaxRecordCount);
}

void TestRecording::indexBeyondStoreIsNotWritten()
{
    // A record count above the store cannot come from the controls; the step
    // must still not write past the last record (here it would land on the
    // fields that follow the store).
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, MaxRecordCount + 5);
    auto capture = BeginCaptured(*state);
    capture->SampleIndex = MaxRecordCount;
    capture->LastCapturePeriod = MaxRecordCount;

    QVERIFY(!Step(*capture, board.line));
    QCOMPARE(capture->SampleIndex, MaxRecordCount + 1);
    QCOMPARE(capture->Plan.RecordCount, MaxRecordCount + 5);
    QCOMPARE(capture->CurrentRun.count(), 0);  // nothing stored past the run's last record
    QCOMPARE(capture->CurrentRun.axisCount(), MaxRecordCount);
}

void TestRecording::missingBytesKeepPreviousValues()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 300);
    auto capture = BeginCaptured(*state);

    QVERIFY(!Step(*capture, board.line));  // 1, 2, 3, 4
    board.replyLength = 2;
    QVERIFY(!Step(*capture, board.line));  // 2, 3 only
    board.replyLength = 0;
    QVERIFY(!Step(*capture, board.line));  // nothing

    const SampleRecord& second = capture->CurrentRun.record(2);
    QCOMPARE(int(second.Ch1), 2);
    QCOMPARE(int(second.Ch2), 3);
    QCOMPARE(int(second.Ch3), 3);
    QCOMPARE(int(second.Ch4), 4);
    const SampleRecord& third = capture->CurrentRun.record(3);
    QCOMPARE(int(third.Ch1), 2);
    QCOMPARE(int(third.Ch2), 3);
    QCOMPARE(int(third.Ch3), 3);
    QCOMPARE(int(third.Ch4), 4);
    QCOMPARE(capture->SampleIndex, 3);
}

void TestRecording::lostLineIsRecoveredBeforeTheRequest()
{
    auto state = MakeState();
    BoardOnLine board;
    board.line.opened = false;  // the device went away
    SetFast(*state, 10, 300);
    auto capture = BeginCaptured(*state);

    QVERIFY(!Step(*capture, board.line));
    QCOMPARE(board.line.recoverAttempts, 1);
    QCOMPARE(board.line.values(FakeSerialLine::Op::Recover), std::vector<int>{RunRecoverIntervalMs});
    QCOMPARE(board.line.calls.front().op, FakeSerialLine::Op::Recover);
    QVERIFY(WrittenBy(capture->CurrentRun.record(1), 1));

    // A healthy line is not reopened.
    QVERIFY(!Step(*capture, board.line));
    QCOMPARE(board.line.recoverAttempts, 1);
    QVERIFY(WrittenBy(capture->CurrentRun.record(2), 2));
}

void TestRecording::stepAfterRunEndedLeavesStoreAlone_data()
{
    QTest::addColumn<int>("ending");  // 0 completed, 1 STOP, 2 MONITOR
    QTest::newRow("completed") << 0;
    QTest::newRow("stopped") << 1;
    QTest::newRow("monitor") << 2;
}

void TestRecording::stepAfterRunEndedLeavesStoreAlone()
{
    QFETCH(int, ending);
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    auto capture = BeginCaptured(*state);
    const int steps = ending == 0 ? 10 : 4;
    for (int i = 0; i < steps; ++i)
        Step(*capture, board.line);
    // STOP and MONITOR end the line's capture alike.
    if (ending != 0)
        EndCapture(*capture);

    const SampleStore before = state->Samples;
    const Run runBefore = capture->CurrentRun;
    const int index = capture->SampleIndex;
    const std::size_t callsBefore = board.line.calls.size();

    QVERIFY(!Step(*capture, board.line));
    QVERIFY(before == state->Samples);
    QCOMPARE(capture->CurrentRun.count(), runBefore.count());
    QVERIFY(std::equal(runBefore.records(), runBefore.records() + runBefore.axisCount() + 1,
                       capture->CurrentRun.records()));
    QCOMPARE(capture->SampleIndex, index);
    QCOMPARE(board.line.calls.size(), callsBefore);
}

void TestRecording::spoiledRepliesAreDroppedAndMarked_data()
{
    // Before step `at` (1-based), `stray` bytes wait in the held input, or the
    // reply of that step is cut to `replyLength` bytes. Every record that is
    // not the board's reply to its own command must be marked, and every
    // other record must be exactly that reply.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("stray");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<QList<int>>("marked");

    QTest::newRow("a byte left from the display tick before REC") << 1 << 1 << 4 << QList<int>{};
    QTest::newRow("a late byte of reply 4 before step 5") << 5 << 1 << 4 << QList<int>{4};
    QTest::newRow("a whole late reply before step 5") << 5 << 4 << 4 << QList<int>{4};
    QTest::newRow("reply 5 without its last byte") << 5 << 0 << 3 << QList<int>{5};
    QTest::newRow("reply 5 missing") << 5 << 0 << 0 << QList<int>{5};
    QTest::newRow("reply 5 with a byte too many") << 5 << 0 << 5 << QList<int>{5};
}

void TestRecording::spoiledRepliesAreDroppedAndMarked()
{
    QFETCH(int, at);
    QFETCH(int, stray);
    QFETCH(int, replyLength);
    QFETCH(QList<int>, marked);

    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 10);
    auto capture = BeginCaptured(*state);
    bool ended = false;
    for (int step = 1; step <= 10; ++step) {
        if (step == at)
            board.line.held.append(QByteArray(stray, char(99)));
        board.replyLength = step == at ? replyLength : 4;
        ended = Step(*capture, board.line);
    }
    QVERIFY(ended);

    QCOMPARE(Marked(*capture, 10), marked);
    QCOMPARE(capture->CurrentRun.recordsWithoutWholeReply(), int(marked.size()));
    for (int k = 1; k <= 10; ++k) {
        if (marked.contains(k))
            continue;
        QVERIFY2(WrittenBy(capture->CurrentRun.record(k), k),
                 qPrintable(QStringLiteral("record %1 holds %2").arg(k).arg(WriterOf(capture->CurrentRun.record(k)))));
    }
    // A short reply leaves the previous reply's bytes where its own did not come.
    if (replyLength < 4) {
        const SampleRecord& r = capture->CurrentRun.record(at);
        const std::array<int, 4> got{r.Ch1, r.Ch2, r.Ch3, r.Ch4};
        for (int j = 0; j < 4; ++j)
            QCOMPARE(got[j], j < replyLength ? (at + j) % 256 : (at - 1 + j) % 256);
    }
    // The held input is dropped right before each command (then, after a
    // spoiled reply, the line must stay silent for a whole reply's time),
    // never after it.
    const auto& calls = board.line.calls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].op != FakeSerialLine::Op::Send)
            continue;
        std::size_t look = i - 1;
        if (i > 1 && calls[look].op == FakeSerialLine::Op::WaitForInput) {
            QVERIFY(calls[look].value > 0 && calls[look].value <= QuietProofMs);
            --look;
        }
        QVERIFY(i > 0 && calls[look].op == FakeSerialLine::Op::Discard);
    }
}

void TestRecording::periodsWithoutAnExchangeAreMarked_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QList<int>>("periods");     // the periods the steps are asked for
    // Records 1..5: the step whose reply each keeps (0: the reply buffer as it was before the run).
    QTest::addColumn<QList<int>>("keptStep");
    QTest::addColumn<QList<int>>("marked");

    QTest::newRow("fast, periods 3 and 4 passed") << 10 << 0 << QList<int>{1, 2, 5}
                                                  << QList<int>{1, 2, 2, 2, 3} << QList<int>{3, 4};
    QTest::newRow("fast, the first period passed") << 10 << 0 << QList<int>{2, 3, 4, 5}
                                                   << QList<int>{0, 1, 2, 3, 4} << QList<int>{1};
    // 2 s per record: record k is written at periods 2k and 2k + 1.
    QTest::newRow("slow, seconds 4 to 6 passed") << 0 << 2 << QList<int>{2, 3, 7, 8, 10}
                                                 << QList<int>{2, 2, 3, 4, 5} << QList<int>{2};
}

void TestRecording::periodsWithoutAnExchangeAreMarked()
{
    QFETCH(int, ms);
    QFETCH(int, seconds);
    QFETCH(QList<int>, periods);
    QFETCH(QList<int>, keptStep);
    QFETCH(QList<int>, marked);

    auto state = MakeState();
    BoardOnLine board;
    state->interval.IntervalMs = ms;
    state->interval.IntervalSec = seconds;
    state->interval.RecordCount = 5;
    auto capture = BeginCaptured(*state);
    bool ended = false;
    for (int period : periods)
        ended = TakeRunSample(*capture, board.line, period).runComplete;
    QVERIFY(ended);
    QCOMPARE(board.samplesAnswered, int(periods.size()));

    QCOMPARE(Marked(*capture, 5), marked);
    for (int k = 1; k <= 5; ++k) {
        const QByteArray where = "record " + QByteArray::number(k);
        if (keptStep[k - 1] == 0)
            QVERIFY2(IsZero(capture->CurrentRun.record(k)), where.constData());
        else
            QVERIFY2(WrittenBy(capture->CurrentRun.record(k), keptStep[k - 1]), where.constData());
    }
}

void TestRecording::runEndsAtItsLastPeriodWhateverWasMissed()
{
    // The board was quiet so long that the run's last period is long past:
    // the next step takes the last record and the run ends on time.
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 300);
    auto capture = BeginCaptured(*state);
    QVERIFY(!TakeRunSample(*capture, board.line, 1).runComplete);
    QVERIFY(TakeRunSample(*capture, board.line, 1000).runComplete);
    QVERIFY(capture->CaptureDone);
    QCOMPARE(board.samplesAnswered, 2);
    QVERIFY(WrittenBy(capture->CurrentRun.record(1), 1));
    QVERIFY(WrittenBy(capture->CurrentRun.record(300), 2));
    QVERIFY(WrittenBy(capture->CurrentRun.record(150), 1));
    QCOMPARE(capture->CurrentRun.count(), 300);
    QCOMPARE(capture->CurrentRun.recordsWithoutWholeReply(), 298);
}

void TestRecording::strayBytesAfterTheLastReplyMarkIt()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 3);
    auto capture = BeginCaptured(*state);
    QVERIFY(!Step(*capture, board.line));
    QVERIFY(!Step(*capture, board.line));
    board.replyLength = 5;
    QVERIFY(Step(*capture, board.line));
    QCOMPARE(Marked(*capture, 3), QList<int>{3});
    QVERIFY(board.line.held.isEmpty());
}

namespace {

// A board that stops answering for a while and then answers what it still
// holds, one reply after another, in the worst order for the program: each
// owed reply comes 1 ms after the program looked for stray input, so a look
// finds the line empty, and once, where asked, 40 ms after a look. Reply n (n-th sample command) is n..n+3, as the
// counting board's.
struct BoardThatFallsBehind {
    FakeSerialLine line;
    bool stopped = false;
    int keepWhileStopped = -1;  // how many commands a stopped board keeps (-1: all)
    int longPauseBefore = -1;   // the owed reply (0-based) before which it pauses 40 ms, longer than any reply
    int repliesAfterStop = 0;
    qint64 inFlightUntil = 0;
    int commands = 0;
    std::vector<int> owed;      // commands whose replies are still to come, oldest first

    static QByteArray Reply(int n)
    {
        QByteArray r;
        for (int k = 0; k < 4; ++k)
            r.append(char((n + k) % 256));
        return r;
    }

    BoardThatFallsBehind()
    {
        line.opened = true;
        line.openedName = QStringLiteral("COM3");
        line.board = [this](std::uint8_t command) -> QByteArray {
            if (command != lumetra::SampleCommand)
                return {};
            ++commands;
            if (!stopped && owed.empty())
                return Reply(commands);
            owed.push_back(commands);
            if (stopped && keepWhileStopped >= 0 && int(owed.size()) > keepWhileStopped)
                owed.erase(owed.begin());
            return {};
        };
        // One reply at a time: the next is sent after the program's first look
        // once the previous one is in.
        line.observer = [this](const FakeSerialLine::Call& call) {
            if (call.op != FakeSerialLine::Op::Discard || stopped || owed.empty() || line.nowMs < inFlightUntil)
                return;
            const bool longPause = longPauseBefore >= 0 && repliesAfterStop >= longPauseBefore;
            if (longPause)
                longPauseBefore = -1;
            inFlightUntil = line.nowMs + (longPause ? 40 : 1);
            line.arriveAt(inFlightUntil, Reply(owed.front()));
            owed.erase(owed.begin());
            ++repliesAfterStop;
        };
    }
};

}  // namespace

void TestRecording::owedRepliesNeverPassForFreshOnes_data()
{
    QTest::addColumn<int>("keepWhileStopped");
    QTest::addColumn<int>("longPauseBefore");
    QTest::newRow("answers every command it was sent") << -1 << -1;
    QTest::newRow("keeps the last 16 commands") << 16 << -1;
    QTest::newRow("keeps nothing") << 0 << -1;
    QTest::newRow("pauses longer than a reply once while it owes") << -1 << 5;
}

void TestRecording::owedRepliesNeverPassForFreshOnes()
{
    // 10 ms periods; the board is stopped from period 21 to period 60.
    QFETCH(int, keepWhileStopped);
    QFETCH(int, longPauseBefore);
    constexpr int Records = 200;
    auto state = MakeState();
    BoardThatFallsBehind board;
    board.keepWhileStopped = keepWhileStopped;
    board.longPauseBefore = longPauseBefore;
    SetFast(*state, 10, Records);
    auto capture = BeginCaptured(*state);

    std::vector<int> commandOf(Records + 1, 0);  // the sample command each record's exchange sent
    bool ended = false;
    qint64 period = 0;
    int lastBehind = 0;
    while (!ended) {
        // The capture timer hands out every period, late ones as soon as the
        // step before is done.
        ++period;
        board.line.nowMs = std::max<qint64>(board.line.nowMs, period * 10);
        board.stopped = period > 20 && period <= 60;
        const int sentBefore = board.commands;
        ended = TakeRunSample(*capture, board.line, period).runComplete;
        const int record = ended ? Records : capture->SampleIndex;
        if (board.commands > sentBefore)
            commandOf[std::size_t(record)] = board.commands;
        if (!board.owed.empty() || board.stopped)
            lastBehind = record;
    }

    // Every record is its own command's reply or is marked.
    const QList<int> marked = Marked(*capture, Records);
    for (int k = 1; k <= Records; ++k) {
        if (marked.contains(k))
            continue;
        const SampleRecord& r = capture->CurrentRun.record(k);
        QVERIFY2(commandOf[std::size_t(k)] > 0 && WrittenBy(r, commandOf[std::size_t(k)]),
                 qPrintable(QStringLiteral("record %1 holds the reply to command %2, its own was %3")
                                .arg(k).arg(WriterOf(r)).arg(commandOf[std::size_t(k)])));
    }
    // The silence and the draining after it are marked, and no more than a
    // few records beyond: the first record after the board caught up is its
    // own command's reply.
    QVERIFY(marked.contains(21));
    QVERIFY2(lastBehind >= 60 && lastBehind < Records - 20, qPrintable(QString::number(lastBehind)));
    for (int k = lastBehind + 2; k <= Records; ++k)
        QVERIFY2(!marked.contains(k), qPrintable(QStringLiteral("record %1 marked, the board caught up at %2")
                                                     .arg(k).arg(lastBehind)));
    QVERIFY2(marked.first() >= 20, qPrintable(QString::number(marked.first())));
    QCOMPARE(capture->CurrentRun.recordsWithoutWholeReply(), int(marked.size()));
}

void TestRecording::aHealthyRunNeverWaitsForSilence()
{
    // The line proves itself before the run's clock starts; after that a
    // board that answers every command costs no wait. Without that proof the
    // first exchange finds a line silent since it opened, which needs no wait.
    for (const bool provedAtRec : {true, false}) {
        auto state = MakeState();
        BoardOnLine board;
        SetFast(*state, 10, 50);
        auto capture = BeginCaptured(*state);
        if (provedAtRec) {
            board.line.held = QByteArray(3, char(9));  // the monitor's leftovers
            ProveLineBeforeRun(*capture, board.line);
            QCOMPARE(board.line.calls.back().op, FakeSerialLine::Op::WaitForInput);
            QCOMPARE(board.line.calls.back().value, QuietProofMs);  // the leftovers just came
        }
        const std::size_t before = board.line.calls.size();
        while (!Step(*capture, board.line)) {
        }
        QCOMPARE(Marked(*capture, 50), QList<int>{});
        const auto waits = std::count_if(board.line.calls.begin() + before, board.line.calls.end(),
                                         [](const FakeSerialLine::Call& c) { return c.op == FakeSerialLine::Op::WaitForInput; });
        QCOMPARE(int(waits), 0);
        QCOMPARE(board.samplesAnswered, 50);
        QVERIFY(WrittenBy(capture->CurrentRun.record(1), 1));
    }
}

void TestRecording::countCoversTheRunOnly()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 300);
    auto capture = BeginCaptured(*state);
    board.replyLength = 2;
    QVERIFY(!Step(*capture, board.line));  // an earlier run with a mark
    board.replyLength = 4;
    QCOMPARE(capture->CurrentRun.recordsWithoutWholeReply(), 1);
    EndCapture(*capture);
    const CapturePlan again = BeginRun(*state, Unit::Volt, 0);
    BeginCapture(*capture, state->CurrentRun, again);
    QCOMPARE(capture->CurrentRun.recordsWithoutWholeReply(), 0);

    board.replyLength = 2;
    QVERIFY(!Step(*capture, board.line));  // record 1 short
    board.replyLength = 4;
    for (int i = 0; i < 5; ++i)
        QVERIFY(!Step(*capture, board.line));
    QVERIFY(!TakeRunSample(*capture, board.line, 9).runComplete);  // 7 and 8 passed
    QCOMPARE(capture->CurrentRun.recordsWithoutWholeReply(), 3);

    // The engine's run as the line's reports left it.
    state->CurrentRun = capture->CurrentRun;
    state->SampleIndex = capture->SampleIndex;
    EndRunEarly(*state);
    QCOMPARE(state->CurrentRun.count(), 9);
    QCOMPARE(RecordsWithoutWholeReply(*state), 3);

    // MONITOR takes the run off the screen but keeps it as it was.
    ReturnToMonitor(*state);
    QCOMPARE(RecordsWithoutWholeReply(*state), 3);
    QCOMPARE(state->CurrentRun.count(), 9);
}

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_acquisition_recording.moc"
