#pragma once
// Clock texts of a run.

#include <QString>

namespace lumetra {

// hh:mm:ss of whole seconds, two digits each at least; hours unlimited.
QString ClockText(long long seconds);

// A date-time (days) shown as a time of day hh:mm:ss; negative values show 00:00:00.
QString TimeOfDayText(double days);

// The local date-time now, in days (the fraction being the time of day).
double NowInDays();

}  // namespace lumetra
