#pragma once
// The serial line's own worker: it owns the line and does every exchange
// with the board (the display tick's poll and adapter-delay watch, a run's
// capture steps and line trust, the single shot, opening and closing). It
// lives on the line thread, so the window's thread never waits on the port;
// with no thread of its own (tests on a scripted line) it lives on the
// caller's thread and every call runs at once, as before.
//
// Calls come in through its inbox; results go out the same way to the
// engine's inbox, as values (line_values.h). A run's capture clock lives on
// this worker's thread too (capture_clock.h): the thread sleeps to each
// deadline and takes the sample itself, and takes the other calls between
// the steps.

#include "call_inbox.h"
#include "capture_clock.h"
#include "line_values.h"
#include "line_capture.h"
#include "run_capture.h"
#include "reply_delay.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <optional>
#include <functional>
#include <memory>

namespace lumetra {

class LineWorker : public QObject {
    Q_OBJECT
public:
    struct Replies {
        std::function<void(const OpenReport&)> opened;
        std::function<void(const PollReport&)> polled;
        std::function<void(const RecordBatch&)> recordsTaken;
        std::function<void(const ShotReport&)> shotTaken;
    };

    // `makeLine` is called on the worker's thread at each open; the replies
    // run through `replyInbox`, at once when it lives on this thread.
    LineWorker(std::function<std::unique_ptr<SerialLine>()> makeLine, CallInbox* replyInbox, Replies replies);
    ~LineWorker() override;

    // Any thread: the runs up to generation `through` take no step from now
    // on, not even one already asked for (capture requests jump the queue),
    // and one not begun yet never begins.
    void cancelRun(quint64 through);

    // Each of these runs on the worker's thread.
    void open(const QString& portName);
    void close();
    void poll();
    void startRun(const RunSetup& setup);
    void stopRun();
    // "Jetzt starten": the run of `generation`, waiting for its trigger, starts with its next sample.
    void startNow(quint64 generation);
    void singleShot();
    // One capture step for `period` of run `generation` (tests on a scripted
    // line call it for the timer).
    void capture(quint64 generation, std::int64_t period);

    // Any thread.
    bool captureTimerRunning() const { return clock_.isRunning(); }
    // The record the capture step under way is taking (-1 outside one). Any
    // thread: for tests and figures that time the exchanges.
    int recordBeingTaken() const { return recordBeingTaken_.load(); }

    // Where calls from other threads wait for this worker's thread.
    CallInbox& inbox() const { return *inbox_; }

private:
    OpenReport lineReport() const;
    // A capture step while the run waits for its trigger; false when there
    // is nothing to tell the engine.
    bool awaitTrigger(std::int64_t period, const std::function<bool()>& stillWanted, CaptureStep& step,
                      RecordBatch& batch);
    void watchReplyDelay();
    template <typename Value>
    void send(const std::function<void(const Value&)>& to, Value value);

    std::function<std::unique_ptr<SerialLine>()> makeLine_;
    CallInbox* replyInbox_;
    Replies replies_;
    CallInbox* inbox_;  // a child: moves to the line thread with this worker
    // The line and the capture of the run being taken: this worker is their
    // one writer, and nothing else of the engine's state lives here.
    LineCapture line_;
    ReplyDelayWatch replyDelay_;
    CaptureClock clock_{this};  // a child: moves to the line thread with this worker
    std::atomic<quint64> cancelledThrough_{0};
    quint64 running_ = 0;  // the run under way; this thread only
    std::optional<TriggerWait> trigger_;  // while the run waits for its trigger
    std::chrono::steady_clock::time_point latestSentAt_{};
    static constexpr std::chrono::milliseconds WaitingReportPeriod{100};
    std::atomic<int> recordBeingTaken_{-1};
};

}  // namespace lumetra
