/*
 * Does the exchanges with the board and sends their results to the engine as values. open() sets
 * up the line that poll(), the runs and singleShot() share. startRun() prepares line_ and starts
 * the clock, whose ticks come back through capture(): while trigger_ is set they feed the wait for
 * the trigger, afterwards they take the run's records. running_ and cancelledThrough_ together
 * decide whether a step may still touch the line.
 */
#include "line_worker.h"

#include "run_capture.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace lumetra {

LineWorker::LineWorker(std::function<std::unique_ptr<SerialLine>()> makeLine, CallInbox* replyInbox, Replies replies)
    : makeLine_(std::move(makeLine)), replyInbox_(replyInbox), replies_(std::move(replies)), inbox_(new CallInbox(this))
{
}

LineWorker::~LineWorker()
{
    running_ = 0;
    // The clock's callback uses this worker, so it stops before the members are destroyed.
    clock_.stop();
}

void LineWorker::cancelRun(quint64 through)
{
    quint64 seen = cancelledThrough_.load();
    // The mark only rises: a failed exchange reloads seen, so with 7 stored a call for 5 leaves 7.
    while (seen < through && !cancelledThrough_.compare_exchange_weak(seen, through)) {
    }
}

template <typename Value>
void LineWorker::send(const std::function<void(const Value&)>& to, Value value)
{
    if (!to || !replyInbox_)
        return;
    // The closure owns the value, so a posted call does not depend on the caller's copy.
    replyInbox_->runNowOrPost([to, value = std::move(value)] { to(value); });
}

OpenReport LineWorker::lineReport() const
{
    OpenReport report;
    if (!line_.ComPort)
        return report;
    report.failure = line_.ComPort->openFailure();
    report.open = line_.ComPort->isOpen();
    report.device = line_.ComPort->device();
    report.usbId = line_.ComPort->usbId();
    return report;
}

void LineWorker::open(const QString& portName)
{
    // Ends the run and closes the old port before its line is replaced.
    close();
    line_.ComPort = makeLine_();
    line_.PortClosed = false;
    SerialLine& line = *line_.ComPort;
    line.open(portName);
    line.applySettings(LineSettings{});
    line.setDtr(true);
    line.setRts(true);
    replyDelay_.reset();
    // Sent whether or not the port opened; the report carries the failure.
    send(replies_.opened, lineReport());
}

void LineWorker::close()
{
    stopRun();
    // Closed once per port choice; kept until the next one replaces it.
    if (line_.ComPort && !line_.PortClosed)
        line_.ComPort->close();
    line_.PortClosed = true;
}

// Before the link test: bytes still held came after the previous tick's
// exchanges stopped waiting. Then the board's answer is timed once.
void LineWorker::watchReplyDelay()
{
    SerialLine& line = *line_.ComPort;
    if (!line.isOpen())
        return;
    if (replyDelay_.strayFound(line.discardHeldInput()))
        replyDelay_.measured(
            MeasureReplyDelay(line, ReplyDelayLimitMs, [] { return QDeadlineTimer::current().deadline(); }));
}

void LineWorker::poll()
{
    if (!line_.ComPort)
        return;
    PollReport report;
    watchReplyDelay();
    report.link = TestLink(*line_.ComPort);
    report.live = ReadLiveSample(*line_.ComPort);
    replyDelay_.linkAnswered(report.link.answered);
    report.replyDelayMs = replyDelay_.delayMs();
    report.line = lineReport();
    send(replies_.polled, std::move(report));
}

void LineWorker::startRun(const RunSetup& setup)
{
    stopRun();
    // A cancel can overtake the request from another thread. As the mark starts at 0, generations
    // have to start at 1, which leaves 0 free to mean no run in running_.
    if (!line_.ComPort || setup.generation <= cancelledThrough_.load())
        return;
    running_ = setup.generation;
    BeginCapture(line_, setup.run, setup.plan);
    if (setup.trigger)
        trigger_.emplace(*setup.trigger);
    else
        trigger_.reset();
    // Back to the clock's epoch, so the previous wait's last report does not hold back the first
    // one of this wait.
    latestSentAt_ = {};
    ProveLineBeforeRun(line_, *line_.ComPort);
    // Captured by value, so a tick left over from an earlier run still carries the old number and
    // capture() drops it.
    const quint64 generation = setup.generation;
    const auto origin = clock_.start(
        std::chrono::milliseconds(setup.plan.periodMs),
        [this, generation](std::int64_t period) { capture(generation, period); }, setup.clockOrigin);
    // Takes the origin the clock returned, so the ticks and the records' send times count from the
    // same instant.
    StartRunClock(line_, origin);
}

void LineWorker::startNow(quint64 generation)
{
    // Does nothing for another run's generation or once the trigger has come.
    if (generation == running_ && trigger_)
        trigger_->startNow();
}

void LineWorker::stopRun()
{
    running_ = 0;
    trigger_.reset();
    clock_.stop();
    EndCapture(line_);
}

void LineWorker::capture(quint64 generation, std::int64_t period)
{
    // Requests of a run that was stopped meanwhile never touch the line.
    if (generation != running_ || generation <= cancelledThrough_.load() || !line_.ComPort)
        return;
    // Asks only the atomic mark, since a cancel can arrive from another thread while the exchange
    // is under way.
    const auto stillWanted = [this, generation] { return generation > cancelledThrough_.load(); };
    CaptureStep step;
    RecordBatch batch;
    if (trigger_) {
        if (!awaitTrigger(period, stillWanted, step, batch))
            return;
    } else {
        // A period already captured counts as the next one: with LastCapturePeriod 7, a tick for
        // period 7 looks up the record for 8.
        recordBeingTaken_ = RecordForPeriod(line_, std::max(period, line_.LastCapturePeriod + 1));
        step = TakeRunSample(line_, *line_.ComPort, period, stillWanted);
        recordBeingTaken_ = -1;
    }
    batch.generation = generation;
    batch.first = step.first;
    batch.last = step.last;
    if (step.wroteRecords()) {
        // StoreRecords works out the same start from first, so both have to change together; the
        // three vectors stay parallel.
        const int from = std::max(step.first - 1, 0);
        for (int i = from; i <= step.last; ++i) {
            batch.records.push_back(line_.CurrentRun.record(i));
            batch.whole.push_back(line_.CurrentRun.wholeReply(i));
            batch.sentUs.push_back(line_.CurrentRun.sentUs(i));
        }
    }
    batch.runComplete = step.runComplete;
    batch.sampleIndex = line_.SampleIndex;
    batch.slowTickCount = line_.SlowTickCount;
    batch.lastCapturePeriod = line_.LastCapturePeriod;
    batch.runOrigin = line_.RunTiming.origin;
    if (step.runComplete) {
        // With running_ at 0, a tick still to come is dropped at the top of capture().
        running_ = 0;
        clock_.stop();
    }
    // A step that wrote nothing, ended nothing and has no waiting sample to show stays silent.
    if (step.wroteRecords() || step.runComplete || batch.waiting)
        send(replies_.recordsTaken, std::move(batch));
}

// Takes one sample and offers it to the trigger. Until the trigger comes, batch holds at most the
// latest sample; when it comes, step describes the run's first records and capture() copies them
// as for any other step.
bool LineWorker::awaitTrigger(std::int64_t period, const std::function<bool()>& stillWanted, CaptureStep& step,
                              RecordBatch& batch)
{
    const WaitingStep waiting = TakeWaitingSample(line_, *line_.ComPort, period, stillWanted);
    if (!waiting.sampled)
        return false;
    // The spoiled sample is the previous one, so it is marked before skip() and take() bring in
    // later ones.
    if (waiting.previousSpoiled)
        trigger_->markNewest();
    for (const KeptSample& skipped : waiting.skipped)
        trigger_->skip(skipped);
    if (!trigger_->take(waiting.taken, waiting.slot)) {
        // The window shows the value now a few times a second, not at every step.
        const auto now = std::chrono::steady_clock::now();
        // After a report at 0 ms, samples at 40 and 80 ms stay silent and one at 120 ms is sent;
        // the next interval counts from there.
        if (now - latestSentAt_ < WaitingReportPeriod)
            return false;
        latestSentAt_ = now;
        batch.waiting = true;
        batch.latest = waiting.taken.record;
        return true;
    }
    const PreTriggerRing& ring = trigger_->ring();
    step = StartRunAtTrigger(line_, *line_.ComPort, ring.oldestFirst(), waiting.taken, line_.LastCapturePeriod,
                             trigger_->plan().description);
    batch.triggerRecord = line_.CurrentRun.trigger().record;
    batch.triggerCondition = trigger_->plan().description;
    batch.preTriggerMissing = ring.missing();
    batch.triggeredMsUtc = QDateTime::currentMSecsSinceEpoch();
    // Cleared last, because the ring and the plan are read from it above; from the next tick on,
    // capture() takes run records.
    trigger_.reset();
    return true;
}

void LineWorker::singleShot()
{
    ShotReport report;
    // Without a line an empty report still goes out, so the request gets its reply.
    if (line_.ComPort) {
        report.channel1 = ReadSingleShot(*line_.ComPort);
        line_.ComPort->purge();
    }
    send(replies_.shotTaken, std::move(report));
}

}  // namespace lumetra
