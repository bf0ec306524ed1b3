#include "capture_clock.h"
#include "capture_schedule.h"

#include <QTest>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace lumetra;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A step that notes when it began and which period it took; `work` keeps the
// thread busy inside the step (the first step `firstWork` instead).
struct StepLog {
    std::vector<Clock::time_point> starts;
    std::vector<std::int64_t> periods;
    bool inside = false;

    CaptureClock::Step step(std::chrono::milliseconds work = 0ms, std::chrono::milliseconds firstWork = 0ms)
    {
        return [this, work, firstWork](std::int64_t period) {
            inside = true;
            starts.push_back(Clock::now());
            periods.push_back(period);
            const auto busy = starts.size() == 1 && firstWork > 0ms ? firstWork : work;
            if (busy > 0ms)
                std::this_thread::sleep_for(busy);
            inside = false;
        };
    }
    int calls() const { return int(periods.size()); }
};

// Runs this thread's events until a clock of its own has taken `periods`
// steps at `period`: time enough for a step that should not come. A fixed
// sleep proves nothing on a loaded machine.
bool WitnessPeriods(std::chrono::milliseconds period, int periods)
{
    StepLog witness;
    CaptureClock clock;
    clock.start(period, witness.step());
    const bool witnessed = QTest::qWaitFor([&] { return witness.calls() >= periods; }, 10000);
    clock.stop();
    return witnessed;
}

long long Ms(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// A consumer that runs each step the moment the schedule allows, except that
// the steps named in `stalls` take that long.
std::vector<Clock::time_point> StepTimes(CaptureSchedule& schedule, int steps,
                                         const std::vector<std::pair<std::int64_t, Clock::duration>>& stalls,
                                         std::vector<std::int64_t>* periods = nullptr)
{
    std::vector<Clock::time_point> times;
    Clock::time_point now = schedule.origin();
    for (int i = 0; i < steps; ++i) {
        now = std::max(now, schedule.nextDue());
        const std::int64_t period = schedule.take(now);
        times.push_back(now);
        if (periods)
            periods->push_back(period);
        for (const auto& [stalled, length] : stalls)
            if (stalled == period)
                now += length;
    }
    return times;
}

}  // namespace

class TestCaptureClock : public QObject {
    Q_OBJECT

private slots:
    // The schedule, on a clock of its own.
    void stepsComeOnAbsoluteDeadlines();
    void aStallIsCaughtUpAndTheRunKeepsItsLength_data();
    void aStallIsCaughtUpAndTheRunKeepsItsLength();
    void farBehindSkipsToTheNewestPeriod();

    // The clock on this thread's event loop.
    void stepsOncePerPeriodNeverEarly();
    void noStepAfterStop();
    void aDestroyedClockTakesNoStep();
    void startReplacesARunningClock();
    void stopWhenIdleAndTwice();
    void stopFromInsideAStep();
    void restartFromInsideAStepArmsOnce();
    void aLittleLateStepIsFollowedByEveryPeriod();
    void aSlowStepGetsTheNewestPeriodWithoutABurst();
    void otherCallsRunBetweenSteps();
    void anOriginAheadHoldsTheFirstStepBack();
};

void TestCaptureClock::stepsComeOnAbsoluteDeadlines()
{
    const Clock::time_point origin{};
    CaptureSchedule schedule(origin, 10ms);
    std::vector<std::int64_t> periods;
    const auto times = StepTimes(schedule, 5, {}, &periods);
    QCOMPARE(periods, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    for (std::size_t i = 0; i < times.size(); ++i)
        QCOMPARE(times[i], origin + (std::int64_t(i) + 1) * 10ms);
    // A step a little late does not push the next deadline.
    CaptureSchedule late(origin, 10ms);
    QCOMPARE(late.take(origin + 13ms), std::int64_t(1));
    QCOMPARE(late.nextDue(), origin + 20ms);
    // Shorter than 1 ms would spin.
    QCOMPARE(CaptureSchedule(origin, 0ms).period(), 1ms);
}

void TestCaptureClock::aStallIsCaughtUpAndTheRunKeepsItsLength_data()
{
    QTest::addColumn<int>("stallMs");
    QTest::newRow("one period") << 10;
    QTest::newRow("a stall of 60 ms") << 60;
    QTest::newRow("just under the lag limit") << 490;
}

void TestCaptureClock::aStallIsCaughtUpAndTheRunKeepsItsLength()
{
    // Step 3 holds the thread: the periods missed meanwhile follow at half a
    // period apart, none is skipped, and step 200 is on time again.
    QFETCH(int, stallMs);
    const Clock::time_point origin{};
    CaptureSchedule schedule(origin, 10ms);
    std::vector<std::int64_t> periods;
    const auto times = StepTimes(schedule, 200, {{3, std::chrono::milliseconds(stallMs)}}, &periods);
    for (std::size_t i = 0; i < periods.size(); ++i)
        QCOMPARE(periods[i], std::int64_t(i + 1));
    for (std::size_t i = 1; i < times.size(); ++i)
        QVERIFY2(times[i] - times[i - 1] >= 5ms, qPrintable(QString::number(i)));
    QCOMPARE(times.back(), origin + 200 * 10ms);
}

void TestCaptureClock::farBehindSkipsToTheNewestPeriod()
{
    const Clock::time_point origin{};
    CaptureSchedule schedule(origin, 10ms);
    std::vector<std::int64_t> periods;
    const auto times = StepTimes(schedule, 5, {{2, CaptureSchedule::MaxLag + 300ms}}, &periods);
    QCOMPARE(periods[0], std::int64_t(1));
    QCOMPARE(periods[1], std::int64_t(2));
    // Step 2 ended at 820 ms: the next takes period 82, the one due, and the
    // periods in between passed without a step.
    QCOMPARE(periods[2], std::int64_t(82));
    QCOMPARE(times[2], origin + 820ms);
    QCOMPARE(periods[3], std::int64_t(83));
    QCOMPARE(times[3], origin + 830ms);
}

void TestCaptureClock::stepsOncePerPeriodNeverEarly()
{
    StepLog log;
    CaptureClock clock;
    QVERIFY(!clock.isRunning());
    const Clock::time_point origin = clock.start(20ms, log.step());
    QVERIFY(clock.isRunning());
    QTest::qWait(500);
    clock.stop();
    QVERIFY(!clock.isRunning());

    QVERIFY2(log.calls() >= 15 && log.calls() <= 30, qPrintable(QString::number(log.calls())));
    for (std::size_t i = 0; i < log.periods.size(); ++i) {
        QCOMPARE(log.periods[i], std::int64_t(i + 1));
        // Never before its deadline: the sleep to it is the clock's own.
        QVERIFY2(log.starts[i] >= origin + log.periods[i] * 20ms,
                 qPrintable(QStringLiteral("step %1 at %2 ms").arg(i).arg(Ms(log.starts[i] - origin))));
    }
}

void TestCaptureClock::noStepAfterStop()
{
    StepLog log;
    CaptureClock clock;
    clock.start(5ms, log.step());
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= 2, 5000);
    clock.stop();
    const int atStop = log.calls();
    QVERIFY(WitnessPeriods(5ms, 10));
    QCOMPARE(log.calls(), atStop);

    // Stopped before its first deadline, a long period never steps.
    StepLog idle;
    clock.start(200ms, idle.step());
    QTest::qWait(20);
    clock.stop();
    QVERIFY(WitnessPeriods(25ms, 12));
    QCOMPARE(idle.calls(), 0);
}

void TestCaptureClock::aDestroyedClockTakesNoStep()
{
    StepLog log;
    auto clock = std::make_unique<CaptureClock>();
    clock->start(2ms, log.step(1ms));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= 2, 5000);
    clock.reset();
    const int atDestruction = log.calls();
    QVERIFY(WitnessPeriods(2ms, 10));
    QCOMPARE(log.calls(), atDestruction);
}

void TestCaptureClock::startReplacesARunningClock()
{
    StepLog first;
    StepLog second;
    CaptureClock clock;
    clock.start(5ms, first.step());
    QTRY_VERIFY_WITH_TIMEOUT(first.calls() >= 1, 5000);

    clock.start(5ms, second.step());
    const int firstAtRestart = first.calls();
    QVERIFY(clock.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(second.calls() >= 3, 5000);
    QCOMPARE(first.calls(), firstAtRestart);
    QCOMPARE(second.periods.front(), std::int64_t(1));
    clock.stop();
}

void TestCaptureClock::stopWhenIdleAndTwice()
{
    CaptureClock clock;
    clock.stop();
    QVERIFY(!clock.isRunning());

    StepLog log;
    clock.start(5ms, log.step());
    clock.stop();
    clock.stop();
    QVERIFY(!clock.isRunning());

    // Usable again after a stop.
    clock.start(5ms, log.step());
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= 1, 5000);
    clock.stop();
}

void TestCaptureClock::stopFromInsideAStep()
{
    int calls = 0;
    CaptureClock clock;
    clock.start(5ms, [&](std::int64_t) {
        ++calls;
        clock.stop();
    });
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 5000);
    QVERIFY(!clock.isRunning());
    QVERIFY(WitnessPeriods(5ms, 8));
    QCOMPARE(calls, 1);
}

void TestCaptureClock::restartFromInsideAStepArmsOnce()
{
    // A run that ends and the next that starts within one step: the new run
    // has one deadline armed, not two.
    StepLog second;
    CaptureClock clock;
    clock.start(5ms, [&](std::int64_t) { clock.start(10ms, second.step()); });
    QTRY_VERIFY_WITH_TIMEOUT(second.calls() >= 6, 5000);
    clock.stop();
    for (std::size_t i = 0; i < second.periods.size(); ++i)
        QCOMPARE(second.periods[i], std::int64_t(i + 1));
    for (std::size_t i = 1; i < second.starts.size(); ++i)
        QVERIFY2(second.starts[i] - second.starts[i - 1] >= 5ms,
                 qPrintable(QString::number(Ms(second.starts[i] - second.starts[i - 1]))));
}

void TestCaptureClock::aLittleLateStepIsFollowedByEveryPeriod()
{
    // The first step takes 2.5 periods: the periods missed meanwhile come
    // right after it, at half-period gaps, so no period is lost.
    constexpr auto period = 20ms;
    StepLog log;
    CaptureClock clock;
    clock.start(period, log.step(0ms, 50ms));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= 8, 5000);
    clock.stop();
    for (std::size_t i = 0; i < log.periods.size(); ++i)
        QCOMPARE(log.periods[i], std::int64_t(i + 1));
    for (std::size_t i = 1; i < log.starts.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(log.starts[i] - log.starts[i - 1]);
        QVERIFY2(gap >= period / 2 - 200us, qPrintable(QString::number(gap.count())));
    }
}

void TestCaptureClock::aSlowStepGetsTheNewestPeriodWithoutABurst()
{
    // Each step takes 2.5 periods (a quiet board): the periods that passed
    // meanwhile never queue up. The run falls behind by at most MaxLag and
    // then skips to the period due, so it keeps to its clock.
    constexpr auto period = 10ms;
    StepLog log;
    CaptureClock clock;
    const Clock::time_point origin = clock.start(period, log.step(25ms));
    QTest::qWait(int((CaptureSchedule::MaxLag * 3).count()));
    clock.stop();

    QVERIFY2(log.calls() >= 20 && log.calls() <= int(CaptureSchedule::MaxLag * 3 / 25ms + 1),
             qPrintable(QString::number(log.calls())));
    const std::int64_t maxLag = CaptureSchedule::MaxLag / period;
    for (std::size_t i = 0; i < log.starts.size(); ++i) {
        if (i > 0) {
            QVERIFY2(log.starts[i] - log.starts[i - 1] >= 25ms,
                     qPrintable(QString::number(Ms(log.starts[i] - log.starts[i - 1]))));
            QVERIFY(log.periods[i] > log.periods[i - 1]);
        }
        const std::int64_t due = (log.starts[i] - origin) / period;
        QVERIFY2(log.periods[i] <= due + 1 && log.periods[i] >= due - maxLag - 2,
                 qPrintable(QStringLiteral("step %1 named period %2 at %3 ms")
                                .arg(i)
                                .arg(log.periods[i])
                                .arg(Ms(log.starts[i] - origin))));
    }
    QVERIFY2(log.periods.back() > std::int64_t(log.periods.size()) + maxLag, "periods were skipped");
}

void TestCaptureClock::otherCallsRunBetweenSteps()
{
    // The thread that keeps the clock still takes its other calls: a posted
    // call runs before the step after it was posted, never inside a step.
    StepLog log;
    CaptureClock clock;
    clock.start(10ms, log.step(2ms));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= 2, 5000);
    bool ranInsideAStep = true;
    int stepsBefore = -1;
    QMetaObject::invokeMethod(
        &clock,
        [&] {
            ranInsideAStep = log.inside;
            stepsBefore = log.calls();
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(stepsBefore >= 2, 5000);
    QVERIFY(!ranInsideAStep);
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= stepsBefore + 3, 5000);
    clock.stop();
}

void TestCaptureClock::anOriginAheadHoldsTheFirstStepBack()
{
    // A run set to start later: period 1 is one period after the given origin.
    StepLog log;
    CaptureClock clock;
    const Clock::time_point origin = Clock::now() + 150ms;
    QCOMPARE(clock.start(10ms, log.step(), origin), origin);
    QTRY_VERIFY_WITH_TIMEOUT(log.calls() >= 3, 5000);
    clock.stop();
    QCOMPARE(log.periods.front(), std::int64_t(1));
    QVERIFY2(log.starts.front() >= origin + 10ms, qPrintable(QString::number(Ms(log.starts.front() - origin))));
}

QTEST_GUILESS_MAIN(TestCaptureClock)
#include "tst_acquisition_capture_clock.moc"
