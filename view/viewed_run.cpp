/*
 * Copies a Run into a ViewedRun that later changes to the run do not touch. The run counts its
 * records from 1, the vectors from 0, and the record count is settled first because times, trigger
 * and markers are all cut to it.
 */
#include "viewed_run.h"

#include <algorithm>

namespace lumetra {

namespace {

constexpr std::int64_t UsPerMs = 1000;
constexpr std::int64_t UsPerSecond = 1000000;
// The board sends a single shot's readings one a millisecond.
constexpr std::int64_t SingleShotIntervalUs = 1000;

std::int64_t PlannedIntervalUs(const Run& run)
{
    // The order of the tests matters: a single shot ignores the interval settings, and
    // milliseconds win over seconds per record. The minimum of 1 keeps the interval above zero.
    if (run.kind() == RunKind::SingleShot)
        return SingleShotIntervalUs;
    if (run.intervalMs() > 0)
        return run.intervalMs() * UsPerMs;
    return std::max(1, run.secondsPerRecord()) * UsPerSecond;
}

}  // namespace

ViewedRun ViewedRunOf(const Run& run)
{
    ViewedRun viewed;
    const int n = std::clamp(run.count(), 0, MaxRecordCount);
    viewed.records.reserve(static_cast<std::size_t>(n));
    viewed.whole.reserve(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k) {
        viewed.records.push_back(run.record(k));
        viewed.whole.push_back(run.wholeReply(k));
    }
    // Left empty otherwise, which tells the view to use planned times.
    if (run.keptSentTimes()) {
        viewed.measuredUs.reserve(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k)
            viewed.measuredUs.push_back(run.sentUs(k));
    }
    viewed.plannedIntervalUs = PlannedIntervalUs(run);
    viewed.calFactor = run.calFactor();
    viewed.unit = run.unit();
    // A trigger beyond the copied records is dropped, leaving triggerRecord at 0.
    if (run.trigger().isSet() && run.trigger().record <= n) {
        viewed.triggerRecord = run.trigger().record;
        viewed.triggerCondition = run.trigger().condition;
    }
    viewed.label = run.label();
    for (const RunMarker& marker : run.markers())
        if (marker.record >= 1 && marker.record <= n)
            viewed.markers.push_back(marker);
    viewed.quantities = run.quantities();
    if (run.startedMsUtc() > 0)
        viewed.taken = QDateTime::fromMSecsSinceEpoch(run.startedMsUtc()).toLocalTime();
    return viewed;
}

}  // namespace lumetra
