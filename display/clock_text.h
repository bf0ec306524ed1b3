#pragma once
// Clock texts of a run. ClockText itself (hh:mm:ss) is in the base library.

#include "clock_format.h"

#include <QString>

namespace lumetra {

// A date-time (days) shown as a time of day hh:mm:ss: the fraction of the day,
// rounded to whole milliseconds, in completed seconds; whole days drop out.
// Negative values show 00:00:00.
QString TimeOfDayText(double days);

// The local date-time now, in days since 1970-01-01 local time (the fraction
// being the time of day). Only differences and the fraction carry meaning.
double NowInDays();

}  // namespace lumetra
