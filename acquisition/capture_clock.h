#pragma once
// The capture clock of a run, kept on the thread that takes the run's steps
// (the line thread): that thread sleeps to each absolute deadline itself and
// runs the step at once, so no other thread wakes on the way from the
// deadline to the sample command. Between steps the thread's event loop runs
// as usual and takes its other calls; a step that one of them holds up is
// late, and the schedule (capture_schedule.h) catches up or skips.
//
// One step at a time by construction: the next deadline is armed only once a
// step has returned. start(), stop() and the steps run on the clock's own
// thread (the one it lives on); isRunning() may be asked from any thread.

#include "capture_schedule.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace lumetra {

class CaptureClock final : public QObject {
public:
    using Step = std::function<void(std::int64_t period)>;
    // How long before a deadline the event loop hands over to the precise
    // sleep: the loop's own timers are only as good as a millisecond.
    static constexpr std::chrono::milliseconds WakeEarly{1};

    explicit CaptureClock(QObject* parent = nullptr);
    ~CaptureClock() override;
    CaptureClock(const CaptureClock&) = delete;
    CaptureClock& operator=(const CaptureClock&) = delete;

    // Arms the clock; the first step (period 1) comes one period from now. A
    // running clock is stopped first. Requests 1 ms timer resolution where
    // the platform needs it, released by stop(). Returns the clock's origin:
    // period k is due k periods after it. With `origin` given, the clock
    // counts from there instead of from now (a run that is to take its first
    // sample at a given moment).
    std::chrono::steady_clock::time_point start(
        std::chrono::milliseconds period, Step step,
        std::optional<std::chrono::steady_clock::time_point> origin = std::nullopt);
    // No step runs after it returns; from inside a step, none after that one.
    void stop();
    bool isRunning() const { return running_.load(); }

private:
    void arm();
    void fire();

    QTimer timer_;
    CaptureSchedule schedule_;
    Step step_;
    std::chrono::steady_clock::time_point due_{};
    std::atomic<bool> running_{false};
    // Counts starts, so that a step that stopped and started the clock again
    // does not arm it twice.
    quint64 starts_ = 0;
};

}  // namespace lumetra
