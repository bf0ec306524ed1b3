#pragma once
// The capture timer of a run: a thread of its own that wakes at absolute
// deadlines on the steady clock (deadline += period, so no drift) and calls
// the given function once per period. Periods missed in a stall are made up
// at no less than half a period apart; after a stall longer than MaxCatchUp
// they are dropped. The function runs on the timer thread;
// it must only hand the request on (post an event), never touch program state.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace lumetra {

class CaptureTimer {
public:
    using Callback = std::function<void()>;
    static constexpr std::chrono::milliseconds MaxCatchUp{1000};

    CaptureTimer() = default;
    ~CaptureTimer();  // stops and joins
    CaptureTimer(const CaptureTimer&) = delete;
    CaptureTimer& operator=(const CaptureTimer&) = delete;

    // Arms a periodic timer; the first call comes one period from now.
    // A running timer is stopped first. Requests 1 ms timer resolution where
    // the platform needs it, released by stop().
    void start(std::chrono::milliseconds period, Callback callback);
    // Cancels and joins the thread; no callback runs after it returns.
    void stop();
    bool isRunning() const;

private:
    void run(std::chrono::milliseconds period, Callback callback);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::atomic<bool> running_{false};
};

}  // namespace lumetra
