#include "run_capture.h"

#include "exchanges.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lumetra {

namespace {

SampleRecord ReplyRecord(const LineCapture& capture)
{
    return SampleRecord{capture.Reply[0], capture.Reply[1], capture.Reply[2], capture.Reply[3]};
}

// Stores the reply buffer as run record `index`, with when its own command
// was sent (NoSentTime: its period sent none).
void StoreReply(LineCapture& capture, int index, bool whole, qint64 sentUs)
{
    capture.CurrentRun.store(index, ReplyRecord(capture), whole, sentUs);
}

// Marks run record `index` as holding no whole reply of its own.
void MarkWithoutWholeReply(LineCapture& capture, int index)
{
    capture.CurrentRun.markWithoutWholeReply(index);
}

// Waits until StraySettleMs have passed since the last reply was taken, when
// this step follows it closely (a step that caught up after a late one).
void SettleAfterLastReply(const LineCapture& capture, SerialLine& line)
{
    if (capture.LastCapturePeriod == 0)
        return;
    const auto since = std::chrono::steady_clock::now() - capture.LastReplyTaken;
    const auto left = std::chrono::milliseconds(StraySettleMs) - since;
    if (left > std::chrono::steady_clock::duration::zero())
        line.pause(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

// The sample exchange of one capture step: after the settling time, when the
// line's trust allows, the command is sent and the reply read into the reply
// buffer (without a command the buffer keeps the reply before). Nothing when
// `stillWanted` says no right before the command.
struct SampleExchange {
    bool previousSpoiled = false;
    bool whole = false;
    qint64 sentUs = NoSentTime;
};

std::optional<SampleExchange> ExchangeSample(LineCapture& capture, SerialLine& line,
                                             const std::function<bool()>& stillWanted)
{
    SettleAfterLastReply(capture, line);
    const LineTrust::BeforeCommand before = capture.RunLineTrust.beforeCommand(line);
    if (stillWanted && !stillWanted())
        return std::nullopt;
    SampleExchange exchange;
    // Bytes after the last exchange had its four: that record may hold a
    // stray byte in place of one of its own, or another command's reply.
    exchange.previousSpoiled = before.previousSpoiled && capture.LastCapturePeriod > 0;
    if (before.sendCommand) {
        exchange.sentUs = capture.RunTiming.elapsedUs();
        const int received = ReadRunSample(line, capture.Reply);
        capture.LastReplyTaken = std::chrono::steady_clock::now();
        exchange.whole = capture.RunLineTrust.afterReply(received);
    }
    return exchange;
}

int PeriodsPerRecord(const LineCapture& capture)
{
    return capture.Plan.SlowMode ? std::max(capture.Plan.SecondsPerRecord, 1) : 1;
}

// The run's last record was taken: it ends there.
void CompleteRun(LineCapture& capture, SerialLine& line, int last, CaptureStep& step)
{
    SettleAfterLastReply(capture, line);
    if (!capture.RunLineTrust.lastReplyStands(line))
        MarkWithoutWholeReply(capture, last);
    capture.CurrentRun.finish(RunStanding::Ended, last);
    capture.SampleIndex = 0;
    capture.CaptureDone = true;
    line.purge();
    step.runComplete = true;
}

}  // namespace

int RecordForPeriod(const LineCapture& capture, std::int64_t period)
{
    const std::int64_t index = (period - capture.RecordPeriodOffset) / PeriodsPerRecord(capture);
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, capture.Plan.RecordCount));
}

std::int64_t SlotOfPeriod(const LineCapture& capture, std::int64_t period)
{
    return period / PeriodsPerRecord(capture);
}

WaitingStep TakeWaitingSample(LineCapture& capture, SerialLine& line, std::int64_t period,
                              const std::function<bool()>& stillWanted)
{
    WaitingStep step;
    if (!capture.Recording || capture.CaptureDone)
        return step;
    period = std::max(period, capture.LastCapturePeriod + 1);
    const std::int64_t previousSlot = SlotOfPeriod(capture, capture.LastCapturePeriod);
    step.slot = SlotOfPeriod(capture, period);
    // Between the slots of slow mode nothing is taken.
    if (step.slot == previousSlot) {
        capture.LastCapturePeriod = period;
        return step;
    }
    line.recover(RunRecoverIntervalMs);
    const SampleRecord replyBefore = ReplyRecord(capture);
    const std::optional<SampleExchange> exchange = ExchangeSample(capture, line, stillWanted);
    if (!exchange)
        return WaitingStep{};
    step.previousSpoiled = exchange->previousSpoiled;
    if (capture.LastCapturePeriod > 0) {
        // At most the records a ring can use; the rest would be dropped anyway.
        const std::int64_t missed = std::min<std::int64_t>(step.slot - previousSlot - 1, MaxRecordCount);
        for (std::int64_t i = 0; i < missed; ++i)
            step.skipped.push_back(KeptSample{replyBefore, false, NoSentTime});
    }
    capture.LastCapturePeriod = period;
    step.sampled = true;
    step.taken = KeptSample{ReplyRecord(capture), exchange->whole, exchange->sentUs};
    return step;
}

CaptureStep StartRunAtTrigger(LineCapture& capture, SerialLine& line, const std::vector<KeptSample>& before,
                              const KeptSample& trigger, std::int64_t triggerPeriod, const QString& condition)
{
    CaptureStep step;
    const int available = std::max(capture.Plan.RecordCount - 1, 0);
    const int skip = std::max(static_cast<int>(before.size()) - available, 0);
    int index = 0;
    for (std::size_t i = std::size_t(skip); i < before.size(); ++i)
        capture.CurrentRun.store(++index, before[i].record, before[i].wholeReply, before[i].sentUs);
    const int triggerRecord = ++index;
    capture.CurrentRun.store(triggerRecord, trigger.record, trigger.wholeReply, trigger.sentUs);
    capture.CurrentRun.setTrigger(RunTrigger{triggerRecord, condition});
    capture.SampleIndex = triggerRecord;
    capture.RecordPeriodOffset = triggerPeriod - std::int64_t(triggerRecord) * PeriodsPerRecord(capture);
    capture.LastCapturePeriod = std::max(capture.LastCapturePeriod, triggerPeriod);
    step.first = 1;
    step.last = triggerRecord;
    if (capture.SampleIndex >= capture.Plan.RecordCount)
        CompleteRun(capture, line, triggerRecord, step);
    return step;
}

CaptureStep TakeRunSample(LineCapture& capture, SerialLine& line, std::int64_t period,
                          const std::function<bool()>& stillWanted)
{
    CaptureStep step;
    // A capture request that was already queued when the run ended (last
    // record taken, STOP, MONITOR) must leave the run alone.
    if (!capture.Recording || capture.CaptureDone)
        return step;
    // Periods never go back; a repeated one is taken as the next.
    period = std::max(period, capture.LastCapturePeriod + 1);

    line.recover(RunRecoverIntervalMs);

    const int previous = capture.SampleIndex;
    const int target = RecordForPeriod(capture, period);
    // Periods that passed without an exchange leave their records as the
    // reply before them, marked.
    for (int i = previous + 1; i < target; ++i)
        StoreReply(capture, i, false, NoSentTime);
    if (capture.Plan.SlowMode)
        capture.SlowTickCount = static_cast<int>(
            std::min<std::int64_t>(period - capture.RecordPeriodOffset, std::numeric_limits<int>::max()));
    capture.SampleIndex = target;

    const std::optional<SampleExchange> exchange = ExchangeSample(capture, line, stillWanted);
    if (!exchange)
        return CaptureStep{};
    if (exchange->previousSpoiled)
        MarkWithoutWholeReply(capture, previous);
    // Without a command the record keeps the reply before it, marked.
    StoreReply(capture, target, exchange->whole, exchange->sentUs);
    capture.LastCapturePeriod = period;
    // The same record again in slow mode, else the ones after the previous.
    step.first = std::min(previous + 1, target);
    step.last = target;

    if (capture.SampleIndex >= capture.Plan.RecordCount)
        CompleteRun(capture, line, target, step);
    return step;
}

void StartRunClock(LineCapture& capture, std::chrono::steady_clock::time_point origin)
{
    capture.RunTiming.origin = origin;
}

void ProveLineBeforeRun(LineCapture& capture, SerialLine& line)
{
    capture.RunLineTrust.proveBeforeRun(line);
}

}  // namespace lumetra
