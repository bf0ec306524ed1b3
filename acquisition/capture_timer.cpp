#include "capture_timer.h"

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
// timeBeginPeriod/timeEndPeriod live in winmm, which CMake links on Windows.
#endif

#include <algorithm>

namespace lumetra {

namespace {

// The timer whose callback is running on this thread, if any.
thread_local const CaptureTimer* CallingTimer = nullptr;

}  // namespace

CaptureTimer::~CaptureTimer()
{
    stop();
}

std::chrono::steady_clock::time_point CaptureTimer::start(std::chrono::milliseconds period, Callback callback,
                                                          std::optional<std::chrono::steady_clock::time_point> origin)
{
    stop();
    // A zero or negative period would spin; the shortest period the program uses is 10 ms.
    if (period < std::chrono::milliseconds(1))
        period = std::chrono::milliseconds(1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = false;
        requestOutstanding_ = false;
        running_ = true;
    }
#ifdef _WIN32
    timeBeginPeriod(1);
#endif
    const auto from = origin.value_or(std::chrono::steady_clock::now());
    thread_ = std::thread(&CaptureTimer::run, this, from, period, std::move(callback));
    return from;
}

void CaptureTimer::stop()
{
    if (CallingTimer == this) {
        // Called from inside the callback: the loop ends once it returns; the
        // next start(), stop() or the destructor joins the thread.
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
        return;
    }
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    thread_.join();
#ifdef _WIN32
    timeEndPeriod(1);
#endif
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
}

bool CaptureTimer::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void CaptureTimer::requestHandled()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requestOutstanding_ = false;
    }
    wake_.notify_all();
}

void CaptureTimer::run(std::chrono::steady_clock::time_point origin, std::chrono::milliseconds period,
                       Callback callback)
{
    using Clock = std::chrono::steady_clock;
    CallingTimer = this;
    const Clock::duration step = period;
    const Clock::duration minGap = step / 2;
    const std::int64_t maxLagPeriods = std::max<std::int64_t>(1, MaxLag / period);
    Clock::time_point lastCall = origin - step;
    std::int64_t next = 1;

    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const Clock::time_point due = std::max(origin + next * step, lastCall + minGap);
        if (wake_.wait_until(lock, due, [this] { return stopRequested_; }))
            return;
        wake_.wait(lock, [this] { return stopRequested_ || !requestOutstanding_; });
        if (stopRequested_)
            return;
        lastCall = Clock::now();
        const std::int64_t newest = (lastCall - origin) / step;
        if (newest - next > maxLagPeriods)
            next = newest;
        requestOutstanding_ = true;
        lock.unlock();
        if (callback)
            callback(next);
        lock.lock();
        ++next;
    }
}

}  // namespace lumetra
