// When each record's sample command was sent, on the run's clock: the
// capture step stamps its own command, never a record whose period sent none.
#include "recording_fixture.h"

#include <QTest>

#include <algorithm>
#include <vector>

using namespace lumetra;
using namespace recording_fixture;

class TestSendTimes : public QObject {
    Q_OBJECT

private slots:
    void eachRecordKeepsWhenItsCommandWasSent();
};

void TestSendTimes::eachRecordKeepsWhenItsCommandWasSent()
{
    auto state = MakeState();
    BoardOnLine board;
    SetFast(*state, 10, 6);
    auto capture = BeginCaptured(*state);
    ProveLineBeforeRun(*capture, board.line);
    // The run's clock is the line's: it starts at 0 ms, as the capture timer would.
    StartRunClock(*capture, RunClock::TimePoint{});
    capture->RunTiming.now = [&board] { return RunClock::TimePoint(std::chrono::milliseconds(board.line.nowMs)); };

    // Periods 3 and 4 pass without a step; each step comes a few ms after
    // its period was due, as a busy window hands it on.
    for (int period : {1, 2, 5, 6}) {
        board.line.nowMs = std::max<qint64>(board.line.nowMs, period * 10 + period % 4);
        TakeRunSample(*capture, board.line, period);
    }
    std::vector<qint64> sentAtUs;
    for (const FakeSerialLine::Call& call : board.line.calls)
        if (call.op == FakeSerialLine::Op::Send)
            sentAtUs.push_back(call.atMs * 1000);
    QCOMPARE(sentAtUs.size(), std::size_t(4));

    const Run& run = capture->CurrentRun;
    QVERIFY(run.keptSentTimes());
    QCOMPARE(run.sentUs(1), sentAtUs[0]);
    QCOMPARE(run.sentUs(2), sentAtUs[1]);
    // No command went out for records 3 and 4: they have no time of their own.
    QCOMPARE(run.sentUs(3), NoSentTime);
    QCOMPARE(run.sentUs(4), NoSentTime);
    QVERIFY(!run.wholeReply(3) && !run.wholeReply(4));
    QCOMPARE(run.sentUs(5), sentAtUs[2]);
    QCOMPARE(run.sentUs(6), sentAtUs[3]);
    // Never before its planned time, in order.
    for (int k : {1, 2, 5, 6})
        QVERIFY2(run.sentUs(k) >= k * 10000, qPrintable(QString::number(k)));
    QVERIFY(run.sentUs(5) > run.sentUs(2));
}

QTEST_GUILESS_MAIN(TestSendTimes)
#include "tst_acquisition_send_times.moc"
