#include "capture_timer.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace lumetra;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A consumer that handles each request at once, in `work`, and then tells the
// timer; it counts calls and notes when each began and which period it named.
struct CallLog {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    std::vector<std::int64_t> periods;

    CaptureTimer::Callback callback(CaptureTimer& timer, std::chrono::milliseconds work = 0ms,
                                    std::chrono::milliseconds firstWork = 0ms)
    {
        return [this, &timer, work, firstWork](std::int64_t period) {
            inside = true;
            bool first = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                starts.push_back(Clock::now());
                periods.push_back(period);
                first = starts.size() == 1;
            }
            const auto busy = first && firstWork > 0ms ? firstWork : work;
            if (busy > 0ms)
                std::this_thread::sleep_for(busy);
            ++calls;
            inside = false;
            timer.requestHandled();
        };
    }

    std::vector<Clock::time_point> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return starts;
    }
    std::vector<std::int64_t> periodSnapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return periods;
    }
};

// Waits until a timer of its own has called `periods` times at `period`:
// time enough on the timer threads for a call that should not come. A fixed
// sleep proves nothing on a loaded machine, where the thread under test may
// not have run at all meanwhile.
bool WitnessPeriods(std::chrono::milliseconds period, int periods)
{
    CallLog witness;
    CaptureTimer timer;
    timer.start(period, witness.callback(timer));
    const Clock::time_point giveUp = Clock::now() + 10s;
    while (witness.calls < periods && Clock::now() < giveUp)
        std::this_thread::sleep_for(period);
    timer.stop();
    return witness.calls >= periods;
}

long long Ms(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

}  // namespace

class TestCaptureTimer : public QObject {
    Q_OBJECT

private slots:
    void callsOncePerPeriod();
    void stopIsPromptWithLongPeriod();
    void noCallbackAfterStop_data();
    void noCallbackAfterStop();
    void destructorJoins();
    void startReplacesRunningTimer();
    void stopWhenIdleAndTwice();
    void stopFromInsideCallback();
    void nothingNewUntilTheRequestWasHandled();
    void aLittleLateConsumerGetsEveryPeriod();
    void aSlowConsumerGetsTheNewestPeriodWithoutABurst();
};

void TestCaptureTimer::callsOncePerPeriod()
{
    CallLog log;
    CaptureTimer timer;
    QVERIFY(!timer.isRunning());
    const Clock::time_point started = Clock::now();
    timer.start(20ms, log.callback(timer));
    QVERIFY(timer.isRunning());
    std::this_thread::sleep_for(500ms);
    timer.stop();
    QVERIFY(!timer.isRunning());

    const int calls = log.calls;
    QVERIFY2(calls >= 15 && calls <= 30, qPrintable(QString::number(calls)));
    const auto starts = log.snapshot();
    QCOMPARE(int(starts.size()), calls);
    // The first call comes one period after start, not at once.
    QVERIFY2(starts.front() - started >= 20ms, qPrintable(QString::number(Ms(starts.front() - started))));
    for (std::size_t i = 1; i < starts.size(); ++i)
        QVERIFY(starts[i] >= starts[i - 1]);
    // A consumer that keeps up is asked for every period, in order.
    const auto periods = log.periodSnapshot();
    for (std::size_t i = 0; i < periods.size(); ++i)
        QCOMPARE(periods[i], std::int64_t(i + 1));
}

void TestCaptureTimer::stopIsPromptWithLongPeriod()
{
    CallLog log;
    CaptureTimer timer;
    timer.start(1000ms, log.callback(timer));
    std::this_thread::sleep_for(50ms);
    const Clock::time_point before = Clock::now();
    timer.stop();
    const auto took = Clock::now() - before;
    QVERIFY2(took < 200ms, qPrintable(QString::number(Ms(took))));
    QCOMPARE(log.calls.load(), 0);
}

void TestCaptureTimer::noCallbackAfterStop_data()
{
    QTest::addColumn<int>("periodMs");
    QTest::addColumn<int>("workMs");
    QTest::newRow("short calls") << 1 << 0;
    QTest::newRow("stop during a long call") << 5 << 30;
}

void TestCaptureTimer::noCallbackAfterStop()
{
    QFETCH(int, periodMs);
    QFETCH(int, workMs);
    CallLog log;
    CaptureTimer timer;
    timer.start(std::chrono::milliseconds(periodMs), log.callback(timer, std::chrono::milliseconds(workMs)));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls >= 2, 5000);
    if (workMs > 0)
        QTRY_VERIFY_WITH_TIMEOUT(log.inside.load(), 5000);
    timer.stop();
    QVERIFY(!log.inside);
    const int atStop = log.calls;
    QVERIFY(WitnessPeriods(std::chrono::milliseconds(periodMs), 10));
    QCOMPARE(log.calls.load(), atStop);
    QCOMPARE(int(log.snapshot().size()), atStop);
}

void TestCaptureTimer::destructorJoins()
{
    auto log = std::make_shared<CallLog>();
    auto timer = std::make_unique<CaptureTimer>();
    timer->start(2ms, log->callback(*timer, 5ms));
    QTRY_VERIFY_WITH_TIMEOUT(log->calls >= 2, 5000);
    timer.reset();
    QVERIFY(!log->inside);
    const int atDestruction = log->calls;
    QVERIFY(WitnessPeriods(2ms, 10));
    QCOMPARE(log->calls.load(), atDestruction);
}

void TestCaptureTimer::startReplacesRunningTimer()
{
    CallLog first;
    CallLog second;
    CaptureTimer timer;
    timer.start(5ms, first.callback(timer));
    QTRY_VERIFY_WITH_TIMEOUT(first.calls >= 1, 5000);

    timer.start(5ms, second.callback(timer));
    const int firstAtRestart = first.calls;
    QVERIFY(timer.isRunning());
    QTRY_VERIFY_WITH_TIMEOUT(second.calls >= 3, 5000);
    QCOMPARE(first.calls.load(), firstAtRestart);
    timer.stop();
}

void TestCaptureTimer::stopWhenIdleAndTwice()
{
    CaptureTimer timer;
    timer.stop();
    QVERIFY(!timer.isRunning());

    CallLog log;
    timer.start(5ms, log.callback(timer));
    timer.stop();
    timer.stop();
    QVERIFY(!timer.isRunning());

    // Usable again after a stop.
    timer.start(5ms, log.callback(timer));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls >= 1, 5000);
    timer.stop();
}

void TestCaptureTimer::stopFromInsideCallback()
{
    std::atomic<int> calls{0};
    CaptureTimer timer;
    timer.start(5ms, [&](std::int64_t) {
        ++calls;
        timer.stop();
    });
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 5000);
    QVERIFY(WitnessPeriods(5ms, 8));
    QCOMPARE(calls.load(), 1);
    timer.stop();
    QVERIFY(!timer.isRunning());
}

void TestCaptureTimer::nothingNewUntilTheRequestWasHandled()
{
    // A request nobody took (the window busy) holds back every later one.
    std::mutex mutex;
    std::vector<std::int64_t> periods;
    CaptureTimer timer;
    const Clock::time_point started = Clock::now();
    timer.start(10ms, [&](std::int64_t period) {
        std::lock_guard<std::mutex> lock(mutex);
        periods.push_back(period);
    });
    // Longer than MaxLag on a timer beside it: the unhandled request is not repeated.
    QVERIFY(WitnessPeriods(10ms, int((CaptureTimer::MaxLag + 200ms) / 10ms)));
    {
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(periods, std::vector<std::int64_t>{1});
    }
    timer.requestHandled();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return periods.size() >= 2;
        }(),
        5000);
    const auto elapsed = Clock::now() - started;
    timer.stop();
    // Far more than MaxLag behind: the next request names the newest period
    // that is due, not period 2.
    std::lock_guard<std::mutex> lock(mutex);
    QCOMPARE(periods.size(), std::size_t(2));
    QVERIFY2(periods[1] >= 2 + CaptureTimer::MaxLag / 10ms && periods[1] <= elapsed / 10ms,
             qPrintable(QStringLiteral("%1 after %2 ms").arg(periods[1]).arg(Ms(elapsed))));
}

void TestCaptureTimer::aLittleLateConsumerGetsEveryPeriod()
{
    // The first request takes 2.5 periods: the periods missed meanwhile come
    // right after it, at half-period gaps, so no period is lost.
    constexpr auto period = 20ms;
    CallLog log;
    CaptureTimer timer;
    timer.start(period, log.callback(timer, 0ms, 50ms));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls >= 8, 5000);
    timer.stop();
    const auto periods = log.periodSnapshot();
    const auto starts = log.snapshot();
    for (std::size_t i = 0; i < periods.size(); ++i)
        QCOMPARE(periods[i], std::int64_t(i + 1));
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(starts[i] - starts[i - 1]);
        QVERIFY2(gap >= period / 2 - 200us, qPrintable(QString::number(gap.count())));
    }
}

void TestCaptureTimer::aSlowConsumerGetsTheNewestPeriodWithoutABurst()
{
    // Each request takes 2.5 periods (a quiet board): the timer never queues
    // the periods that passed meanwhile. It falls behind by at most MaxLag and
    // then skips to the period due, so the run keeps to its clock.
    constexpr auto period = 10ms;
    CallLog log;
    CaptureTimer timer;
    const Clock::time_point started = Clock::now();
    timer.start(period, log.callback(timer, 25ms));
    std::this_thread::sleep_for(CaptureTimer::MaxLag * 3);
    timer.stop();

    const auto starts = log.snapshot();
    const auto periods = log.periodSnapshot();
    QVERIFY2(starts.size() >= 20 && starts.size() <= std::size_t(CaptureTimer::MaxLag * 3 / 25ms + 1),
             qPrintable(QString::number(starts.size())));
    const std::int64_t maxLag = CaptureTimer::MaxLag / period;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (i > 0) {
            QVERIFY2(starts[i] - starts[i - 1] >= 25ms, qPrintable(QString::number(Ms(starts[i] - starts[i - 1]))));
            QVERIFY(periods[i] > periods[i - 1]);
        }
        const std::int64_t due = (starts[i] - started) / period;
        QVERIFY2(periods[i] <= due + 1 && periods[i] >= due - maxLag - 2,
                 qPrintable(QStringLiteral("call %1 named period %2 at %3 ms").arg(i).arg(periods[i]).arg(Ms(starts[i] - started))));
    }
    QVERIFY2(periods.back() > std::int64_t(periods.size()) + maxLag, "periods were skipped");
}

QTEST_GUILESS_MAIN(TestCaptureTimer)
#include "tst_acquisition_capture_timer.moc"
