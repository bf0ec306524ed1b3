#include "viewed_run.h"

#include <algorithm>

namespace lumetra {

namespace {

constexpr std::int64_t UsPerMs = 1000;
constexpr std::int64_t UsPerSecond = 1000000;
constexpr double MsPerDay = 86400000.0;
// The board sends a single shot's readings one a millisecond.
constexpr std::int64_t SingleShotIntervalUs = 1000;

std::int64_t PlannedIntervalUs(const ModuleState& state, StoredRunKind kind)
{
    if (kind == StoredRunKind::SingleShot)
        return SingleShotIntervalUs;
    if (state.RunIntervalMs > 0)
        return state.RunIntervalMs * UsPerMs;
    return std::max(1, state.SecondsPerRecord) * UsPerSecond;
}

// StartTime counts local days since 1970-01-01 (display/clock_text.cpp).
QDateTime TakenAt(double startDays)
{
    if (startDays <= 0.0)
        return {};
    QDateTime wall = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(startDays * MsPerDay), Qt::UTC);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

}  // namespace

ViewedRun ViewedRunFromState(const ModuleState& state, Unit unit, StoredRunKind kind)
{
    ViewedRun run;
    const int n = std::clamp(state.RunLength, 0, MaxRecordCount);
    run.records.assign(state.Samples.begin() + 1, state.Samples.begin() + 1 + n);
    run.whole.resize(static_cast<std::size_t>(n));
    for (int k = 1; k <= n; ++k)
        run.whole[static_cast<std::size_t>(k - 1)] = !state.WithoutWholeReply.test(static_cast<std::size_t>(k));
    run.plannedIntervalUs = PlannedIntervalUs(state, kind);
    run.calFactor = state.CalFactor;
    run.unit = unit;
    if (kind == StoredRunKind::Timed)
        run.taken = TakenAt(state.StartTime);
    return run;
}

}  // namespace lumetra
