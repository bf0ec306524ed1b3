#pragma once
// Runs laid over each other in the view: where each run's records lie on the
// common time axis (all start at REC, each shifted by its own offset in
// records), a run's value at any time by linear interpolation, the
// difference of two runs on one channel and its statistics, the legend's
// caption and the words that say when runs differ. Values are shown in the
// units of the run the view was opened with (the first run), so runs taken
// under another temperature scale are converted. Widget-free.

#include "run_values.h"
#include "viewed_run.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lumetra {

// Runs in one view at most, the first included.
constexpr int MaxComparedRuns = 8;

// Record i's reading of `channel` in the unit `shownUnit` gives that
// channel (ChannelUnit), whatever unit the run itself was taken with.
double ValueIn(const ViewedRun& run, int i, int channel, Unit shownUnit);

// Where the records lie on the common axis: AxisSeconds moved by
// offsetRecords planned intervals of this run (later for a positive offset).
std::vector<double> AlignedSeconds(const ViewedRun& run, TimeAxis axis, int offsetRecords);

// The record has a time of its own on `axis`: always on the planned axis; on
// the measured one, when its period sent a command (or the run kept no times).
bool HasTimeOn(const ViewedRun& run, int i, TimeAxis axis);

// A run's value of `channel` at time `seconds` on the common axis, between
// the two records around it (`keys` from AlignedSeconds); exactly a record's
// value on its time. Empty before the first record, after the last, or
// where either record around it holds no whole reply or, on the measured
// axis, no time of its own.
std::optional<double> ValueAtTime(const ViewedRun& run, const std::vector<double>& keys, TimeAxis axis,
                                  int channel, Unit shownUnit, double seconds);

// B - A of one channel at each record of A with a whole reply (and a time
// of its own) where B has a value, in A's time order.
struct DifferenceTrace {
    std::vector<double> seconds;
    std::vector<double> values;
};
DifferenceTrace DifferenceOf(const ViewedRun& a, const std::vector<double>& keysA, const ViewedRun& b,
                             const std::vector<double>& keysB, TimeAxis axis, int channel, Unit shownUnit);

struct DifferenceStats {
    int count = 0;                   // points of the trace between the two times
    double mean = 0.0;
    std::optional<double> deviation;  // n - 1; empty below two points
    double largest = 0.0;            // the largest |Δ|, with its sign
    double largestAt = 0.0;          // where it lies, in seconds
};
// Over the trace's points from `from` to `to` seconds, both included, in either order.
DifferenceStats DifferenceStatsBetween(const DifferenceTrace& trace, double from, double to);

// The run's interval as a person says it: "10 ms", "5 s", "2 min 5 s", "250 µs".
QString IntervalText(std::int64_t intervalUs);
// The legend's caption of a run: "16.12.2026 18:03:09, 300 Datensätze, 10 ms"
// (without the date where the run does not know when it was taken).
QString RunCaption(const ViewedRun& run);

// One sentence for each way the runs differ that matters for comparing them:
// their intervals, or their temperature scales (the others are shown in the
// first run's unit). Empty when they agree or there is one run. `names`
// holds each run's name ("1", "2", ...), same indices as `runs`.
QStringList CompareWarnings(const std::vector<const ViewedRun*>& runs, const QStringList& names);

}  // namespace lumetra
