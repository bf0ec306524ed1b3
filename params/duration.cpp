#include "duration.h"

#include "clock_format.h"

#include <cmath>

namespace lumetra {

namespace {

QString DurationText(long long seconds)
{
    return QStringLiteral("MESSDAUER: ") + ClockText(seconds);
}

}  // namespace

long long PlannedSeconds(int intervalMs, int intervalMin, int intervalSec, int recordCount)
{
    // Each step is rounded to x87 extended precision on its own, in this order;
    // that is what makes 90 ms x 650 records come out as 59 s, not 58 s. Where
    // long double is not the 80-bit format (MSVC: a plain double), results that
    // land on a half second can come out one lower.
    const long double fraction = static_cast<long double>(intervalMs) / 1000.0L;
    const long double perRecord = fraction + static_cast<long double>(intervalMin * 60 + intervalSec);
    const long double total = perRecord * static_cast<long double>(recordCount);
    return static_cast<long long>(std::nearbyint(total));
}

QString UpdatePlannedDuration(ModuleState& state)
{
    const long long t =
        PlannedSeconds(state.IntervalMs, state.IntervalMin, state.IntervalSec, state.RecordCount);
    if (!state.SlowMode)
        state.RunDuration = static_cast<double>(t + 1) / 86400.0;
    state.TotalSeconds = static_cast<double>(t);
    return DurationText(t);
}

namespace {

// The common tail of the minutes and seconds handlers.
IntervalView AfterWholeSecondsChanged(ModuleState& state)
{
    IntervalView view;
    view.changed = true;
    if (state.IntervalSec > 0 || state.IntervalMin > 0)
        state.IntervalMs = 0;
    if (state.IntervalMs == 0) {
        view.millisecondsText = QStringLiteral("000");
        state.SlowMode = true;
    }
    view.millisecondsEnabled = state.IntervalSec == 0 && state.IntervalMin == 0;
    view.durationText = UpdatePlannedDuration(state);
    return view;
}

}  // namespace

IntervalView SetMinutes(ModuleState& state, int position)
{
    state.IntervalMin = position;
    const QString text = QString::number(position);
    IntervalView view = AfterWholeSecondsChanged(state);
    view.minutesText = text;
    return view;
}

IntervalView SetSeconds(ModuleState& state, int position)
{
    state.IntervalSec = position;
    const QString text = QString::number(position);
    IntervalView view = AfterWholeSecondsChanged(state);
    view.secondsText = text;
    return view;
}

IntervalView SetMilliseconds(ModuleState& state, int position)
{
    IntervalView view;
    if (state.IntervalMin > 0 || state.IntervalSec > 0) {
        view.millisecondsEnabled = false;
        return view;
    }
    view.changed = true;
    state.IntervalMs = position;
    view.millisecondsText = QString::number(position);
    state.SlowMode = false;
    view.durationText = UpdatePlannedDuration(state);
    return view;
}

QString SetRecordCountAndDuration(ModuleState& state, int position)
{
    state.RecordCount = position;
    return UpdatePlannedDuration(state);
}

}  // namespace lumetra
