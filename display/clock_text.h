#pragma once
// Clock texts of a run.

#include <QString>

namespace lumetra {

// hh:mm:ss of whole seconds, two digits each at least; hours unlimited.
// Negative counts show 00:00:00.
QString ClockText(long long seconds);

// A date-time (days) shown as a time of day hh:mm:ss: the fraction of the day,
// rounded to whole milliseconds, in completed seconds; whole days drop out.
// Negative values show 00:00:00.
QString TimeOfDayText(double days);

// The local date-time now, in days since 1970-01-01 local time (the fraction
// being the time of day). Only differences and the fraction carry meaning.
double NowInDays();

}  // namespace lumetra
