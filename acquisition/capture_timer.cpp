#include "capture_timer.h"

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
// timeBeginPeriod/timeEndPeriod live in winmm. MSVC picks it up from here;
// a MinGW build needs winmm added to lumetra_acquisition's link libraries.
#ifdef _MSC_VER
#pragma comment(lib, "winmm.lib")
#endif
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

void CaptureTimer::start(std::chrono::milliseconds period, Callback callback)
{
    stop();
    // A zero or negative period would spin; the shortest period the program uses is 10 ms.
    if (period < std::chrono::milliseconds(1))
        period = std::chrono::milliseconds(1);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = false;
    }
#ifdef _WIN32
    timeBeginPeriod(1);
#endif
    running_ = true;
    thread_ = std::thread(&CaptureTimer::run, this, period, std::move(callback));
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
    running_ = false;
}

bool CaptureTimer::isRunning() const
{
    return running_;
}

void CaptureTimer::run(std::chrono::milliseconds period, Callback callback)
{
    using Clock = std::chrono::steady_clock;
    CallingTimer = this;
    const Clock::duration step = period;
    // After a stall the missed periods are made up, but never closer together
    // than half a period, so the board always gets its time to answer and the
    // run keeps its planned length. Beyond MaxCatchUp (a suspended machine)
    // the missed periods are dropped instead.
    const Clock::duration minGap = step / 2;
    Clock::time_point deadline = Clock::now() + step;
    Clock::time_point lastCall = Clock::now() - step;

    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        const Clock::time_point due = std::max(deadline, lastCall + minGap);
        if (wake_.wait_until(lock, due, [this] { return stopRequested_; }))
            return;
        lock.unlock();
        lastCall = Clock::now();
        if (callback)
            callback();
        lock.lock();

        deadline += step;
        const Clock::duration behind = Clock::now() - deadline;
        if (behind > MaxCatchUp)
            deadline += (behind / step) * step;
    }
}

}  // namespace lumetra
