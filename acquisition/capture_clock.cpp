/*
 * Runs a capture step at each deadline of its schedule, on one thread. arm() sets a single-shot
 * timer that ends early, and fire() sleeps out the rest, takes the period, runs the step and arms
 * again.
 */
#include "capture_clock.h"

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
// timeBeginPeriod/timeEndPeriod live in winmm, which CMake links on Windows.
#endif

#include <thread>

namespace lumetra {

using Clock = std::chrono::steady_clock;

CaptureClock::CaptureClock(QObject* parent) : QObject(parent), timer_(this)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CaptureClock::fire);
}

CaptureClock::~CaptureClock()
{
    stop();
}

Clock::time_point CaptureClock::start(std::chrono::milliseconds period, Step step,
                                      std::optional<Clock::time_point> origin)
{
    stop();
#ifdef _WIN32
    timeBeginPeriod(1);
#endif
    ++starts_;
    step_ = std::move(step);
    const Clock::time_point from = origin.value_or(Clock::now());
    schedule_ = CaptureSchedule(from, period);
    running_ = true;
    arm();
    return from;
}

void CaptureClock::stop()
{
    timer_.stop();
    // The exchange lets only the first stop() after a start release the timer resolution, as
    // start() and the destructor call it too.
    if (!running_.exchange(false))
        return;
#ifdef _WIN32
    timeEndPeriod(1);
#endif
}

void CaptureClock::arm()
{
    due_ = schedule_.nextDue();
    // With 4.7 ms to go the lead is 3.7 ms, cut to a 3 ms timer; an overdue step gets 0 ms.
    const Clock::duration lead = due_ - Clock::now() - WakeEarly;
    const auto ms = lead > Clock::duration::zero() ? std::chrono::duration_cast<std::chrono::milliseconds>(lead)
                                                   : std::chrono::milliseconds(0);
    timer_.start(ms);
}

void CaptureClock::fire()
{
    if (!running_)
        return;
    std::this_thread::sleep_until(due_);
    const quint64 started = starts_;
    // Taken before the step runs, because a start() from inside the step replaces schedule_.
    const std::int64_t period = schedule_.take(Clock::now());
    // A copy: the step may stop the clock and start it with another.
    const Step step = step_;
    if (step)
        step(period);
    if (running_ && started == starts_)
        arm();
}

}  // namespace lumetra
