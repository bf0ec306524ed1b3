#pragma once
// The numbers the run view shows, from a ViewedRun: each channel's value in
// the unit the readouts use, the time of each record since REC, and which
// record lies nearest to a time on the axis. Indices are 0-based (index i is
// record i + 1 of the run); channels are 0..3.

#include "viewed_run.h"

#include <QString>

#include <optional>
#include <vector>

namespace lumetra {

constexpr int ViewChannels = 4;

// The unit of a channel on screen: channels 1 and 2 follow the run's
// temperature scale, 3 and 4 are always volts (as the readouts convert).
Unit ChannelUnit(Unit runUnit, int channel);
// "V" or "°C".
QString UnitSymbol(Unit unit);
// Decimals shown for a value in `unit`: 2 for volts, 1 for degrees.
int UnitDecimals(Unit unit);

// Record i's reading of `channel` in its ChannelUnit.
double ChannelValue(const ViewedRun& run, int i, int channel);
// The largest value a channel can show (full scale, count 255).
double FullScale(const ViewedRun& run, int channel);

// Times count from REC, or for a run started on a trigger from its trigger
// record, with the records before it at negative times.
// Seconds from REC to record i as planned.
double PlannedSeconds(const ViewedRun& run, int i);
// Seconds from REC to when record i's command was sent: planned when the
// run kept no times, empty where its period sent no command.
std::optional<double> MeasuredSeconds(const ViewedRun& run, int i);
// The run knows when its commands were sent.
bool KeptSendTimes(const ViewedRun& run);

// The time axis of the view: when each record was planned, or when its
// command was sent.
enum class TimeAxis { Planned, Measured };

// Where records 0..count()-1 lie on `axis`, in seconds since REC, never
// decreasing. On the measured axis a record without a time of its own lies
// at its planned time, but not before the record before it.
std::vector<double> AxisSeconds(const ViewedRun& run, TimeAxis axis);

// The index of the record nearest to `seconds` on an axis from AxisSeconds,
// clamped to the run; -1 for an empty run. Halfway between two records the
// later one.
int NearestRecord(const std::vector<double>& axisSeconds, double seconds);

}  // namespace lumetra
