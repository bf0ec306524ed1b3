#pragma once
// Clock texts of a run. ClockText itself (hh:mm:ss) is in the base library.
//
// The clocks' own memory is the window's (RunClocks); the engine's state is
// only read here.

#include "clock_format.h"
#include "module_state.h"

#include <QString>

namespace lumetra {

// A date-time (days) shown as a time of day hh:mm:ss: the fraction of the day,
// rounded to whole milliseconds, in completed seconds; whole days drop out.
// Negative values show 00:00:00.
QString TimeOfDayText(double days);

// The local date-time now, in days since 1970-01-01 local time (the fraction
// being the time of day). Only differences and the fraction carry meaning.
double NowInDays();

// What the two run clocks show: StaticText1 the elapsed, StaticText2 the
// remaining time. An empty text leaves that clock as it is.
struct RunClockTexts {
    QString elapsed;
    QString remaining;
};

// What the run clocks count from and showed last; date-times in days, the
// fraction being the time of day.
struct RunClocks {
    double StartTime = 0.0;
    double ElapsedTime = 0.0;
    int RemainingSeconds = 0;
    int LastShownTick = 0;
};

// REC: the run's clocks count from `nowDays`.
void StartRunClocks(RunClocks& clocks, double nowDays);

// The clocks at a display tick while recording. Fast mode, every tick: the
// time of day since StartTime and what is left of RunDuration. Slow mode, only
// when SlowTickCount moved on: that many seconds, and TotalSeconds minus them.
RunClockTexts UpdateRunClocks(RunClocks& clocks, const ModuleState& state, double nowDays);

// The clocks as they stand at the end of `run`: its length in time elapsed
// (count times its interval), nothing remaining.
RunClockTexts FinishedRunClocks(const Run& run);

}  // namespace lumetra
