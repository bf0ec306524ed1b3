#pragma once
// The capture timer of a run: a thread of its own that wakes at absolute
// deadlines on the steady clock (no drift) and hands out one capture request
// per period, numbered from 1 at start().
//
// At most one request is outstanding: after calling back, the timer waits for
// requestHandled() before it calls again, so requests never queue up behind a
// consumer that is busy (an exchange waiting out its time-out on a quiet
// board). A consumer a little behind gets the periods it missed, one at a time
// and never closer than half a period apart, so a short stall of the window
// costs no record. More than MaxLag behind, the timer skips to the newest
// period due: the periods in between are known to have passed without a
// request, and the run keeps to its clock whatever the board does.
//
// The callback runs on the timer thread: it must only hand the request on
// (post an event), never touch program state.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace lumetra {

class CaptureTimer {
public:
    using Callback = std::function<void(std::int64_t period)>;
    // How far behind its clock a run may fall before periods are skipped
    // (at least one period).
    static constexpr std::chrono::milliseconds MaxLag{500};

    CaptureTimer() = default;
    ~CaptureTimer();  // stops and joins
    CaptureTimer(const CaptureTimer&) = delete;
    CaptureTimer& operator=(const CaptureTimer&) = delete;

    // Arms a periodic timer; the first call (period 1) comes one period from
    // now. A running timer is stopped first. Requests 1 ms timer resolution
    // where the platform needs it, released by stop(). Returns the clock's
    // origin: period k is due k periods after it. With `origin` given, the
    // clock counts from there instead of from now (a run that is to take its
    // first sample at a given moment).
    std::chrono::steady_clock::time_point start(
        std::chrono::milliseconds period, Callback callback,
        std::optional<std::chrono::steady_clock::time_point> origin = std::nullopt);
    // Cancels and joins the thread; no callback runs after it returns.
    void stop();
    bool isRunning() const;

    // The consumer has dealt with the last request; the next may be handed out.
    // Any thread.
    void requestHandled();

private:
    void run(std::chrono::steady_clock::time_point origin, std::chrono::milliseconds period, Callback callback);

    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    bool requestOutstanding_ = false;
    bool running_ = false;
};

}  // namespace lumetra
