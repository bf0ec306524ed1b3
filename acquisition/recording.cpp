#include "recording.h"

#include "exchanges.h"

#include <algorithm>

namespace lumetra {

namespace {

constexpr int SingleShotClearLast = SingleShotCount;
constexpr int MonitorClearLast = 2000;
constexpr int SlowModePeriodMs = 1000;

}  // namespace

bool CaptureSample(ModuleState& state, SerialLine& line)
{
    // A capture request that was already queued when the run ended (last
    // record taken, STOP, MONITOR) must leave the store alone.
    if (!state.Recording || state.CaptureDone)
        return false;

    line.recover(RunRecoverIntervalMs);

    if (state.SlowMode) {
        state.SlowTickCount += 1;
        if (state.SlowTickCount % std::max(state.SecondsPerRecord, 1) == 0)
            state.SampleIndex += 1;
    } else {
        state.SampleIndex += 1;
    }

    ReadRunSample(line, state);

    if (state.SampleIndex >= 0 && state.SampleIndex <= MaxRecordCount) {
        SampleRecord& record = state.Samples[static_cast<std::size_t>(state.SampleIndex)];
        record.Ch1 = state.ReplyBuffer[0];
        record.Ch2 = state.ReplyBuffer[1];
        record.Ch3 = state.ReplyBuffer[2];
        record.Ch4 = state.ReplyBuffer[3];
    }

    if (state.SampleIndex < state.RecordCount)
        return false;

    state.SampleIndex = 0;
    state.CaptureDone = true;
    line.purge();
    return true;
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
    return state.SlowMode ? SlowModePeriodMs : state.IntervalMs;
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
}

void FinishSingleShot(ModuleState& state)
{
    state.RecordCount = SingleShotCount;
    state.RunLength = SingleShotCount;
    state.RunAxisCount = SingleShotCount;
    state.RunActive = true;
    state.Recording = false;
}

void ReturnToMonitor(ModuleState& state)
{
    ClearRecords(state, 0, MonitorClearLast);
    state.Recording = false;
    state.RunActive = false;
}

}  // namespace lumetra
