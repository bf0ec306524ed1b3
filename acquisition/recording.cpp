#include "recording.h"

#include "exchanges.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lumetra {

namespace {

constexpr int SingleShotClearLast = SingleShotCount;
constexpr int SlowModePeriodMs = 1000;

// Stores the reply buffer as run record `index`, with when its own command
// was sent (NoSentTime: its period sent none).
void StoreReply(ModuleState& state, int index, bool whole, qint64 sentUs)
{
    const SampleRecord record{state.ReplyBuffer[0], state.ReplyBuffer[1], state.ReplyBuffer[2],
                              state.ReplyBuffer[3]};
    state.CurrentRun.store(index, record, whole, sentUs);
}

// Marks run record `index` as holding no whole reply of its own.
void MarkWithoutWholeReply(ModuleState& state, int index)
{
    state.CurrentRun.markWithoutWholeReply(index);
}

// Waits until StraySettleMs have passed since the last reply was taken, when
// this step follows it closely (a step that caught up after a late one).
void SettleAfterLastReply(const ModuleState& state, SerialLine& line)
{
    if (state.LastCapturePeriod == 0)
        return;
    const auto since = std::chrono::steady_clock::now() - state.LastReplyTaken;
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

std::optional<SampleExchange> ExchangeSample(ModuleState& state, SerialLine& line,
                                             const std::function<bool()>& stillWanted)
{
    SettleAfterLastReply(state, line);
    const LineTrust::BeforeCommand before = state.RunLineTrust.beforeCommand(line);
    if (stillWanted && !stillWanted())
        return std::nullopt;
    SampleExchange exchange;
    // Bytes after the last exchange had its four: that record may hold a
    // stray byte in place of one of its own, or another command's reply.
    exchange.previousSpoiled = before.previousSpoiled && state.LastCapturePeriod > 0;
    if (before.sendCommand) {
        exchange.sentUs = state.RunTiming.elapsedUs();
        const int received = ReadRunSample(line, state);
        state.LastReplyTaken = std::chrono::steady_clock::now();
        exchange.whole = state.RunLineTrust.afterReply(received);
    }
    return exchange;
}

SampleRecord ReplyRecord(const ModuleState& state)
{
    return SampleRecord{state.ReplyBuffer[0], state.ReplyBuffer[1], state.ReplyBuffer[2], state.ReplyBuffer[3]};
}

int PeriodsPerRecord(const ModuleState& state)
{
    return state.SlowMode ? std::max(state.SecondsPerRecord, 1) : 1;
}

// The run's last record was taken: it ends there.
void CompleteRun(ModuleState& state, SerialLine& line, int last, CaptureStep& step)
{
    SettleAfterLastReply(state, line);
    if (!state.RunLineTrust.lastReplyStands(line))
        MarkWithoutWholeReply(state, last);
    state.CurrentRun.finish(RunStanding::Ended, last);
    state.SampleIndex = 0;
    state.CaptureDone = true;
    line.purge();
    step.runComplete = true;
}

}  // namespace

int RecordForPeriod(const ModuleState& state, std::int64_t period)
{
    const std::int64_t index = (period - state.RecordPeriodOffset) / PeriodsPerRecord(state);
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, state.RecordCount));
}

std::int64_t SlotOfPeriod(const ModuleState& state, std::int64_t period)
{
    return period / PeriodsPerRecord(state);
}

WaitingStep TakeWaitingSample(ModuleState& state, SerialLine& line, std::int64_t period,
                              const std::function<bool()>& stillWanted)
{
    WaitingStep step;
    if (!state.Recording || state.CaptureDone)
        return step;
    period = std::max(period, state.LastCapturePeriod + 1);
    const std::int64_t previousSlot = SlotOfPeriod(state, state.LastCapturePeriod);
    step.slot = SlotOfPeriod(state, period);
    // Between the slots of slow mode nothing is taken.
    if (step.slot == previousSlot) {
        state.LastCapturePeriod = period;
        return step;
    }
    line.recover(RunRecoverIntervalMs);
    const SampleRecord replyBefore = ReplyRecord(state);
    const std::optional<SampleExchange> exchange = ExchangeSample(state, line, stillWanted);
    if (!exchange)
        return WaitingStep{};
    step.previousSpoiled = exchange->previousSpoiled;
    if (state.LastCapturePeriod > 0) {
        // At most the records a ring can use; the rest would be dropped anyway.
        const std::int64_t missed = std::min<std::int64_t>(step.slot - previousSlot - 1, MaxRecordCount);
        for (std::int64_t i = 0; i < missed; ++i)
            step.skipped.push_back(KeptSample{replyBefore, false, NoSentTime});
    }
    state.LastCapturePeriod = period;
    step.sampled = true;
    step.taken = KeptSample{ReplyRecord(state), exchange->whole, exchange->sentUs};
    return step;
}

CaptureStep StartRunAtTrigger(ModuleState& state, SerialLine& line, const std::vector<KeptSample>& before,
                              const KeptSample& trigger, std::int64_t triggerPeriod, const QString& condition)
{
    CaptureStep step;
    const int available = std::max(state.RecordCount - 1, 0);
    const int skip = std::max(static_cast<int>(before.size()) - available, 0);
    int index = 0;
    for (std::size_t i = std::size_t(skip); i < before.size(); ++i)
        state.CurrentRun.store(++index, before[i].record, before[i].wholeReply, before[i].sentUs);
    const int triggerRecord = ++index;
    state.CurrentRun.store(triggerRecord, trigger.record, trigger.wholeReply, trigger.sentUs);
    state.CurrentRun.setTrigger(RunTrigger{triggerRecord, condition});
    state.SampleIndex = triggerRecord;
    state.RecordPeriodOffset = triggerPeriod - std::int64_t(triggerRecord) * PeriodsPerRecord(state);
    state.LastCapturePeriod = std::max(state.LastCapturePeriod, triggerPeriod);
    step.first = 1;
    step.last = triggerRecord;
    if (state.SampleIndex >= state.RecordCount)
        CompleteRun(state, line, triggerRecord, step);
    return step;
}

CaptureStep TakeRunSample(ModuleState& state, SerialLine& line, std::int64_t period,
                          const std::function<bool()>& stillWanted)
{
    CaptureStep step;
    // A capture request that was already queued when the run ended (last
    // record taken, STOP, MONITOR) must leave the run alone.
    if (!state.Recording || state.CaptureDone)
        return step;
    // Periods never go back; a repeated one is taken as the next.
    period = std::max(period, state.LastCapturePeriod + 1);

    line.recover(RunRecoverIntervalMs);

    const int previous = state.SampleIndex;
    const int target = RecordForPeriod(state, period);
    // Periods that passed without an exchange leave their records as the
    // reply before them, marked.
    for (int i = previous + 1; i < target; ++i)
        StoreReply(state, i, false, NoSentTime);
    if (state.SlowMode)
        state.SlowTickCount = static_cast<int>(
            std::min<std::int64_t>(period - state.RecordPeriodOffset, std::numeric_limits<int>::max()));
    state.SampleIndex = target;

    const std::optional<SampleExchange> exchange = ExchangeSample(state, line, stillWanted);
    if (!exchange)
        return CaptureStep{};
    if (exchange->previousSpoiled)
        MarkWithoutWholeReply(state, previous);
    // Without a command the record keeps the reply before it, marked.
    StoreReply(state, target, exchange->whole, exchange->sentUs);
    state.LastCapturePeriod = period;
    // The same record again in slow mode, else the ones after the previous.
    step.first = std::min(previous + 1, target);
    step.last = target;

    if (state.SampleIndex >= state.RecordCount)
        CompleteRun(state, line, target, step);
    return step;
}

int RecordsWithoutWholeReply(const ModuleState& state)
{
    return state.CurrentRun.recordsWithoutWholeReply();
}

const SampleRecord& ShownRecord(const ModuleState& state)
{
    // Record 0 of a run is the live record at REC, or slow mode's first period.
    if (state.Recording && !state.CurrentRun.isEmpty())
        return state.CurrentRun.record(state.SampleIndex);
    return state.Samples[0];
}

bool HasValidInterval(const ModuleState& state)
{
    return state.IntervalMs != 0 || state.IntervalMin != 0 || state.IntervalSec != 0;
}

int BeginRun(ModuleState& state, Unit unit, qint64 startedMsUtc)
{
    state.Recording = true;
    if (state.IntervalMs == 0)
        state.SecondsPerRecord = state.IntervalMin * 60 + state.IntervalSec;
    state.SlowMode = (state.IntervalMs == 0);
    state.CaptureDone = false;
    state.RunActive = true;
    state.SampleIndex = 0;
    state.SlowTickCount = 0;
    RunStart start;
    start.kind = RunKind::Timed;
    start.plannedCount = state.RecordCount;
    start.intervalMs = state.IntervalMs;
    start.secondsPerRecord = state.SlowMode ? state.SecondsPerRecord : 0;
    start.calFactor = state.CalFactor;
    start.unit = unit;
    start.startedMsUtc = startedMsUtc;
    state.CurrentRun.begin(start, state.Samples[0]);
    state.LastCapturePeriod = 0;
    state.RecordPeriodOffset = 0;
    state.RunLineTrust.restart();
    return state.SlowMode ? SlowModePeriodMs : state.IntervalMs;
}

void StartRunClock(ModuleState& state, std::chrono::steady_clock::time_point origin)
{
    state.RunTiming.origin = origin;
}

void ProveLineBeforeRun(ModuleState& state, SerialLine& line)
{
    state.RunLineTrust.proveBeforeRun(line);
}

void EndRunEarly(ModuleState& state)
{
    // A run that completed by itself already holds all its records (and its
    // SampleIndex is back at 0); otherwise the last record written ends it.
    if (!state.CaptureDone)
        state.CurrentRun.finish(RunStanding::Stopped,
                                std::max(0, std::min({state.SampleIndex, state.RecordCount, MaxRecordCount})));
    state.SampleIndex = 0;
    state.CaptureDone = true;
    state.Recording = false;
    state.RunActive = true;
}

void BeginSingleShot(ModuleState& state, Unit unit, qint64 startedMsUtc)
{
    state.CaptureDone = false;
    state.Recording = true;
    ClearRecords(state, 0, SingleShotClearLast);
    RunStart start;
    start.kind = RunKind::SingleShot;
    start.plannedCount = SingleShotCount;
    start.intervalMs = state.IntervalMs;
    start.calFactor = state.CalFactor;
    start.unit = unit;
    start.startedMsUtc = startedMsUtc;
    state.CurrentRun.begin(start, state.Samples[0]);
}

void FinishSingleShot(ModuleState& state)
{
    // The burst landed in the store; it becomes the run's records.
    for (int i = 1; i <= SingleShotCount; ++i)
        state.CurrentRun.store(i, state.Samples[static_cast<std::size_t>(i)], true);
    state.CurrentRun.finish(RunStanding::Ended, SingleShotCount);
    state.RecordCount = SingleShotCount;
    state.RunActive = true;
    state.Recording = false;
}

void FinishRun(ModuleState& state)
{
    state.Recording = false;
    state.CaptureDone = false;
}

void ReturnToMonitor(ModuleState& state)
{
    ClearRecords(state, 0, MonitorClearLast);
    // A run still being taken ends here with what it holds.
    if (state.Recording && !state.CaptureDone && !state.CurrentRun.isEmpty())
        state.CurrentRun.finish(RunStanding::Stopped, std::min(state.SampleIndex, state.RecordCount));
    state.Recording = false;
    state.RunActive = false;
    // An ended run whose end-of-run steps are still pending is over as well:
    // the next tick must not turn the monitor display into a finished run.
    state.CaptureDone = false;
}

void ShowRun(ModuleState& state, Run run)
{
    state.CurrentRun = std::move(run);
    state.Recording = false;
    state.CaptureDone = false;
    state.RunActive = true;
    state.SampleIndex = 0;
}

void RunSettingsChanged(ModuleState& state, Unit unit)
{
    state.CurrentRun.setCalFactor(state.CalFactor);
    state.CurrentRun.setUnit(unit);
}

void RunSaved(ModuleState& state, const SavedFile& saved)
{
    state.CurrentRun.setSaved(saved);
    state.Recording = false;
}

void RunQuantitiesKept(ModuleState& state, const QByteArray& quantities)
{
    state.CurrentRun.setQuantities(quantities);
}

void SaveCancelled(ModuleState& state)
{
    state.Recording = false;
}

void LabelRun(ModuleState& state, const RunLabel& label)
{
    state.CurrentRun.setLabel(label);
}

void MarkRun(ModuleState& state, std::vector<RunMarker> markers)
{
    state.CurrentRun.setMarkers(std::move(markers));
}

void TakeLiveRecord(ModuleState& state, const SampleRecord& live)
{
    state.SampleIndex = 0;
    state.Samples[0] = live;
}

void StoreSingleShot(ModuleState& state, const std::vector<std::uint8_t>& channel1)
{
    const std::size_t n = std::min<std::size_t>(channel1.size(), SingleShotCount);
    for (std::size_t i = 0; i < n; ++i)
        state.Samples[i + 1].Ch1 = channel1[i];
}

}  // namespace lumetra
