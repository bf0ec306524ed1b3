#include "recording.h"

#include <algorithm>

namespace lumetra {

namespace {

constexpr int SingleShotClearLast = SingleShotCount;
constexpr int SlowModePeriodMs = 1000;

}  // namespace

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
    return state.interval.IntervalMs != 0 || state.interval.IntervalMin != 0 || state.interval.IntervalSec != 0;
}

CapturePlan BeginRun(ModuleState& state, Unit unit, qint64 startedMsUtc)
{
    // Slow mode without milliseconds (REC applies the interval's rule again
    // before, params/duration.h).
    const bool slow = state.interval.IntervalMs == 0;
    state.Recording = true;
    if (slow)
        state.SecondsPerRecord = state.interval.IntervalMin * 60 + state.interval.IntervalSec;
    state.CaptureDone = false;
    state.RunActive = true;
    state.SampleIndex = 0;
    state.SlowTickCount = 0;
    RunStart start;
    start.kind = RunKind::Timed;
    start.plannedCount = state.interval.RecordCount;
    start.intervalMs = state.interval.IntervalMs;
    start.secondsPerRecord = slow ? state.SecondsPerRecord : 0;
    start.calFactor = state.calibration.CalFactor;
    start.unit = unit;
    start.startedMsUtc = startedMsUtc;
    state.CurrentRun.begin(start, state.Samples[0]);
    state.LastCapturePeriod = 0;
    CapturePlan plan;
    plan.RecordCount = state.interval.RecordCount;
    plan.SlowMode = slow;
    plan.SecondsPerRecord = state.SecondsPerRecord;
    plan.periodMs = slow ? SlowModePeriodMs : state.interval.IntervalMs;
    return plan;
}

void EndRunEarly(ModuleState& state)
{
    // A run that completed by itself already holds all its records (and its
    // SampleIndex is back at 0); otherwise the last record written ends it.
    if (!state.CaptureDone)
        state.CurrentRun.finish(RunStanding::Stopped,
                                std::max(0, std::min({state.SampleIndex, state.interval.RecordCount, MaxRecordCount})));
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
    start.intervalMs = state.interval.IntervalMs;
    start.calFactor = state.calibration.CalFactor;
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
        state.CurrentRun.finish(RunStanding::Stopped, std::min(state.SampleIndex, state.interval.RecordCount));
    state.Recording = false;
    state.RunActive = false;
    // An ended run whose end-of-run steps are still pending is over as well:
    // the next tick must not turn the monitor display into a finished run.
    state.CaptureDone = false;
}

void MakeShownRun(ModuleState& state, Run run)
{
    state.CurrentRun = std::move(run);
    state.Recording = false;
    state.CaptureDone = false;
    state.RunActive = true;
    state.SampleIndex = 0;
}

void RunSettingsChanged(ModuleState& state, Unit unit)
{
    state.CurrentRun.setCalFactor(state.calibration.CalFactor);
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
