#include "duration.h"

#include "clock_format.h"
#include "protocol.h"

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

QString UpdatePlannedDuration(Interval& interval)
{
    const long long t =
        PlannedSeconds(interval.IntervalMs, interval.IntervalMin, interval.IntervalSec, interval.RecordCount);
    if (!interval.SlowMode)
        interval.RunDuration = static_cast<double>(t + 1) / 86400.0;
    interval.TotalSeconds = static_cast<double>(t);
    return DurationText(t);
}

namespace {

// The common tail of the minutes and seconds handlers.
IntervalView AfterWholeSecondsChanged(Interval& interval)
{
    IntervalView view;
    view.changed = true;
    if (interval.IntervalSec > 0 || interval.IntervalMin > 0)
        interval.IntervalMs = 0;
    if (interval.IntervalMs == 0) {
        view.millisecondsText = QStringLiteral("000");
        interval.SlowMode = true;
    }
    view.millisecondsEnabled = interval.IntervalSec == 0 && interval.IntervalMin == 0;
    view.durationText = UpdatePlannedDuration(interval);
    return view;
}

}  // namespace

IntervalView SetMinutes(Interval& interval, int position)
{
    interval.IntervalMin = position;
    const QString text = QString::number(position);
    IntervalView view = AfterWholeSecondsChanged(interval);
    view.minutesText = text;
    return view;
}

IntervalView SetSeconds(Interval& interval, int position)
{
    interval.IntervalSec = position;
    const QString text = QString::number(position);
    IntervalView view = AfterWholeSecondsChanged(interval);
    view.secondsText = text;
    return view;
}

IntervalView SetMilliseconds(Interval& interval, int position)
{
    IntervalView view;
    if (interval.IntervalMin > 0 || interval.IntervalSec > 0) {
        view.millisecondsEnabled = false;
        return view;
    }
    view.changed = true;
    interval.IntervalMs = position;
    view.millisecondsText = QString::number(position);
    interval.SlowMode = false;
    view.durationText = UpdatePlannedDuration(interval);
    return view;
}

QString SetRecordCountAndDuration(Interval& interval, int position)
{
    interval.RecordCount = position;
    return UpdatePlannedDuration(interval);
}

void ApplySlowModeRule(Interval& interval)
{
    interval.SlowMode = interval.IntervalMs == 0;
}

void TakeSingleShotCount(Interval& interval)
{
    interval.RecordCount = SingleShotCount;
}

}  // namespace lumetra
