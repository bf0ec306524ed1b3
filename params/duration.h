#pragma once
// The measurement parameters: the either-or rule of the interval parts and the
// planned run duration.
//
// State written here: IntervalMs, IntervalMin, IntervalSec, SlowMode,
// RecordCount (record-count up-down), TotalSeconds, RunDuration.

#include "module_state.h"
#include "record_interval.h"

#include <QString>

namespace lumetra {

// Recomputes T = (IntervalMs / 1000 + IntervalMin * 60 + IntervalSec) * RecordCount
// in 80-bit extended precision, rounded to nearest, ties to even. Sets
// TotalSeconds, and RunDuration ((T + 1) / 86400 days) while SlowMode is false.
// Returns the text "MESSDAUER: hh:mm:ss" for StaticText7.
QString UpdatePlannedDuration(Interval& interval);

// The duration computation alone.
long long PlannedSeconds(int intervalMs, int intervalMin, int intervalSec, int recordCount);

// What the interval controls show after an edit.
struct IntervalView {
    bool changed = false;          // false: the click had no effect
    QString minutesText;           // StaticText4 (empty = leave)
    QString secondsText;           // StaticText3 (empty = leave)
    QString millisecondsText;      // StaticText6 (empty = leave)
    bool millisecondsEnabled = true;  // UpDown2
    QString durationText;          // StaticText7
};

IntervalView SetMinutes(Interval& interval, int position);      // UpDown3
IntervalView SetSeconds(Interval& interval, int position);      // UpDown1
IntervalView SetMilliseconds(Interval& interval, int position); // UpDown2

// REC applies the interval's rule once more: slow mode without milliseconds.
void ApplySlowModeRule(Interval& interval);

// After a single shot the record count is the burst's.
void TakeSingleShotCount(Interval& interval);

// UpDown4: RecordCount and the planned duration; returns the duration text.
// The caller sets the plot's scale right after (display/plot.h, SetPlotScale).
QString SetRecordCountAndDuration(Interval& interval, int position);

}  // namespace lumetra
