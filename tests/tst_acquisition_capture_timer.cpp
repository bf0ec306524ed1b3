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

// Counts calls and notes when each began; also tells whether a call is in progress.
struct CallLog {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::mutex mutex;
    std::vector<Clock::time_point> starts;

    CaptureTimer::Callback callback(std::chrono::milliseconds work = 0ms)
    {
        return [this, work] {
            inside = true;
            {
                std::lock_guard<std::mutex> lock(mutex);
                starts.push_back(Clock::now());
            }
            if (work > 0ms)
                std::this_thread::sleep_for(work);
            ++calls;
            inside = false;
        };
    }

    std::vector<Clock::time_point> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return starts;
    }
};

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
    void missedDeadlinesAreMadeUpWithoutABurst();
    void aLongStallIsNotMadeUp();
};

void TestCaptureTimer::callsOncePerPeriod()
{
    CallLog log;
    CaptureTimer timer;
    QVERIFY(!timer.isRunning());
    const Clock::time_point started = Clock::now();
    timer.start(20ms, log.callback());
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
}

void TestCaptureTimer::stopIsPromptWithLongPeriod()
{
    CallLog log;
    CaptureTimer timer;
    timer.start(1000ms, log.callback());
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
    timer.start(std::chrono::milliseconds(periodMs), log.callback(std::chrono::milliseconds(workMs)));
    QTRY_VERIFY_WITH_TIMEOUT(log.calls >= 2, 5000);
    if (workMs > 0)
        QTRY_VERIFY_WITH_TIMEOUT(log.inside.load(), 5000);
    timer.stop();
    QVERIFY(!log.inside);
    const int atStop = log.calls;
    std::this_thread::sleep_for(60ms);
    QCOMPARE(log.calls.load(), atStop);
    QCOMPARE(int(log.snapshot().size()), atStop);
}

void TestCaptureTimer::destructorJoins()
{
    auto log = std::make_shared<CallLog>();
    auto timer = std::make_unique<CaptureTimer>();
    timer->start(2ms, log->callback(5ms));
    QTRY_VERIFY_WITH_TIMEOUT(log->calls >= 2, 5000);
    timer.reset();
    QVERIFY(!log->inside);
    const int atDestruction = log->calls;
    std::this_thread::sleep_for(40ms);
    QCOMPARE(log->calls.load(), atDestruction);
}

void TestCaptureTimer::startReplacesRunningTimer()
{
    CallLog first;
    CallLog second;
    CaptureTimer timer;
    timer.start(5ms, first.callback());
    QTRY_VERIFY_WITH_TIMEOUT(first.calls >= 1, 5000);

    timer.start(5ms, second.callback());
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
    timer.start(5ms, log.callback());
    timer.stop();
    timer.stop();
    QVERIFY(!timer.isRunning());

    // Usable again after a stop.
    timer.start(5ms, log.callback());
    QTRY_VERIFY_WITH_TIMEOUT(log.calls >= 1, 5000);
    timer.stop();
}

void TestCaptureTimer::stopFromInsideCallback()
{
    std::atomic<int> calls{0};
    CaptureTimer timer;
    timer.start(5ms, [&] {
        ++calls;
        timer.stop();
    });
    QTRY_VERIFY_WITH_TIMEOUT(calls >= 1, 5000);
    std::this_thread::sleep_for(40ms);
    QCOMPARE(calls.load(), 1);
    timer.stop();
    QVERIFY(!timer.isRunning());
}

namespace {

// Runs a timer whose first call stalls for `stall`, and returns the start times
// of all calls made within `runFor` of the start.
std::vector<Clock::time_point> CallsAroundAStall(std::chrono::milliseconds period,
                                                 std::chrono::milliseconds stall,
                                                 std::chrono::milliseconds runFor,
                                                 Clock::time_point* started)
{
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    CaptureTimer timer;
    *started = Clock::now();
    timer.start(period, [&] {
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            starts.push_back(Clock::now());
            first = starts.size() == 1;
        }
        if (first)
            std::this_thread::sleep_for(stall);
    });
    std::this_thread::sleep_for(runFor);
    timer.stop();
    std::lock_guard<std::mutex> lock(mutex);
    return starts;
}

}  // namespace

void TestCaptureTimer::missedDeadlinesAreMadeUpWithoutABurst()
{
    // The first call stalls for ten periods. The missed periods must be made
    // up (the run keeps its length), but never closer than half a period.
    constexpr auto period = 20ms;
    Clock::time_point started;
    const auto starts = CallsAroundAStall(period, 200ms, 700ms, &started);

    QVERIFY(starts.size() >= 2);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(starts[i] - starts[i - 1]);
        QVERIFY2(gap >= 10ms - 200us, qPrintable(QString::number(gap.count())));
    }
    // 700 ms hold 35 periods; made-up calls bring the count back close to that.
    QVERIFY2(starts.size() >= 31 && starts.size() <= 36, qPrintable(QString::number(starts.size())));
}

void TestCaptureTimer::aLongStallIsNotMadeUp()
{
    // Beyond the catch-up limit the missed periods are dropped: after the
    // stall the calls come at their normal pace, not at half-period gaps.
    constexpr auto period = 20ms;
    const auto stall = CaptureTimer::MaxCatchUp + 200ms;
    Clock::time_point started;
    const auto starts = CallsAroundAStall(period, stall, stall + 300ms, &started);

    QVERIFY(starts.size() >= 2);
    const Clock::time_point stallEnd = starts[0] + stall;
    int inWindow = 0;
    for (const Clock::time_point& t : starts)
        if (t >= stallEnd && t < stallEnd + 200ms)
            ++inWindow;
    // On pace: about ten calls in 200 ms; catching up would give about twenty.
    QVERIFY2(inWindow >= 5 && inWindow <= 13, qPrintable(QString::number(inWindow)));
}

QTEST_GUILESS_MAIN(TestCaptureTimer)
#include "tst_acquisition_capture_timer.moc"
