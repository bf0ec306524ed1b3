#include "recording.h"

#include "exchanges.h"

#include <algorithm>
#include <limits>

namespace lumetra {

namespace {

constexpr int SingleShotClearLast = SingleShotCount;
constexpr int SlowModePeriodMs = 1000;

void StoreReply(ModuleState& state, int index, bool whole)
{
    if (index < 0 || index > MaxRecordCount)
        return;
    SampleRecord& record = state.Samples[static_cast<std::size_t>(index)];
    record.Ch1 = state.ReplyBuffer[0];
    record.Ch2 = state.ReplyBuffer[1];
    record.Ch3 = state.ReplyBuffer[2];
    record.Ch4 = state.ReplyBuffer[3];
    state.WithoutWholeReply[static_cast<std::size_t>(index)] = !whole;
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

// The record a capture period writes; the run's last record at the latest.
int RecordForPeriod(const ModuleState& state, std::int64_t period)
{
    const std::int64_t index = state.SlowMode ? period / std::max(state.SecondsPerRecord, 1) : period;
    return static_cast<int>(std::clamp<std::int64_t>(index, 0, state.RecordCount));
}

}  // namespace

bool TakeRunSample(ModuleState& state, SerialLine& line, std::int64_t period)
{
    // A capture request that was already queued when the run ended (last
    // record taken, STOP, MONITOR) must leave the store alone.
    if (!state.Recording || state.CaptureDone)
        return false;
    // Periods never go back; a repeated one is taken as the next.
    period = std::max(period, state.LastCapturePeriod + 1);

    line.recover(RunRecoverIntervalMs);

    const int previous = state.SampleIndex;
    const int target = RecordForPeriod(state, period);
    // Periods that passed without an exchange leave their records as the
    // reply before them, marked.
    for (int i = previous + 1; i < target; ++i)
        StoreReply(state, i, false);
    if (state.SlowMode)
        state.SlowTickCount = static_cast<int>(std::min<std::int64_t>(period, std::numeric_limits<int>::max()));
    state.SampleIndex = target;

    SettleAfterLastReply(state, line);
    const LineTrust::BeforeCommand before = state.RunLineTrust.beforeCommand(line);
    // Bytes after the last exchange had its four: that record may hold a
    // stray byte in place of one of its own, or another command's reply.
    if (before.previousSpoiled && state.LastCapturePeriod > 0)
        state.WithoutWholeReply[static_cast<std::size_t>(previous)] = true;
    bool whole = false;
    if (before.sendCommand) {
        const int received = ReadRunSample(line, state);
        state.LastReplyTaken = std::chrono::steady_clock::now();
        whole = state.RunLineTrust.afterReply(received);
    }
    // Without a command the record keeps the reply before it, marked.
    StoreReply(state, target, whole);
    state.LastCapturePeriod = period;

    if (state.SampleIndex < state.RecordCount)
        return false;

    SettleAfterLastReply(state, line);
    if (!state.RunLineTrust.lastReplyStands(line))
        state.WithoutWholeReply[static_cast<std::size_t>(target)] = true;
    state.SampleIndex = 0;
    state.CaptureDone = true;
    line.purge();
    return true;
}

int RecordsWithoutWholeReply(const ModuleState& state)
{
    int count = 0;
    const int last = std::clamp(state.RunLength, 0, MaxRecordCount);
    for (int i = 1; i <= last; ++i)
        count += state.WithoutWholeReply[static_cast<std::size_t>(i)] ? 1 : 0;
    return count;
}

bool HasValidInterval(const ModuleState& state)
{
    return state.IntervalMs != 0 || state.IntervalMin != 0 || state.IntervalSec != 0;
}

int BeginRun(ModuleState& state)
{
    state.Recording = true;
    if (state.IntervalMs == 0)
        state.SecondsPerRecord = state.IntervalMin * 60 + state.IntervalSec;
    state.SlowMode = (state.IntervalMs == 0);
    state.CaptureDone = false;
    state.RunActive = true;
    state.SampleIndex = 0;
    state.SlowTickCount = 0;
    state.RunLength = state.RecordCount;
    state.RunAxisCount = state.RecordCount;
    state.RunIntervalMs = state.IntervalMs;
    state.WithoutWholeReply.reset();
    state.LastCapturePeriod = 0;
    state.RunLineTrust.restart();
    return state.SlowMode ? SlowModePeriodMs : state.IntervalMs;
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
        state.RunLength = std::max(0, std::min({state.SampleIndex, state.RecordCount, MaxRecordCount}));
    state.SampleIndex = 0;
    state.CaptureDone = true;
    state.Recording = false;
    state.RunActive = true;
}

void BeginSingleShot(ModuleState& state)
{
    state.CaptureDone = false;
    state.Recording = true;
    ClearRecords(state, 0, SingleShotClearLast);
    state.WithoutWholeReply.reset();
    state.RunIntervalMs = state.IntervalMs;
}

void FinishSingleShot(ModuleState& state)
{
    state.RecordCount = SingleShotCount;
    state.RunLength = SingleShotCount;
    state.RunAxisCount = SingleShotCount;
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
    state.WithoutWholeReply.reset();
    state.Recording = false;
    state.RunActive = false;
    // An ended run whose end-of-run steps are still pending is over as well:
    // the next tick must not turn the monitor display into a finished run.
    state.CaptureDone = false;
}

void ShowStoreAsRun(ModuleState& state)
{
    if (state.RunActive)
        return;
    state.RunLength = state.RecordCount;
    state.RunAxisCount = state.RecordCount;
}

void RunSaved(ModuleState& state)
{
    ClearRecords(state, 0, MonitorClearLast);
    state.Recording = false;
}

void SaveCancelled(ModuleState& state)
{
    state.Recording = false;
}

}  // namespace lumetra
