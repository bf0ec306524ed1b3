#pragma once
// A fit over a time range of a run, as the view shows it: which records go
// in (whole replies with a time of their own on the axis shown, not a code at
// either end of the converter's range), and the result as text a person
// reads and a screen reader speaks, with the regional decimal separator.

#include "channel_quantities.h"
#include "curve_fit.h"
#include "run_values.h"

#include <QChar>
#include <QString>

#include <vector>

namespace lumetra {

struct FitPoints {
    std::vector<double> seconds;  // on the common axis, ascending
    std::vector<double> values;   // in the unit shown, converted by the channel's quantity
    int withoutWholeReply = 0;    // records in the range left out for each reason
    int withoutTime = 0;          // measured axis only: the period sent no command
    int atRangeEnds = 0;          // converter code 0 or 255
    int withoutValue = 0;         // a calculated channel: its formula had no result there
};

// The records of `run` whose time on `keys` (AlignedSeconds) lies between
// `from` and `to` seconds, both included, in either order; their values as
// `quantity` converts them (value = a · U + b).
FitPoints FitPointsBetween(const ViewedRun& run, const std::vector<double>& keys, TimeAxis axis, int channel,
                           Unit shownUnit, double from, double to, const ChannelQuantity& quantity = {});

// The same range for a calculated channel: `values` holds one value per
// record (NaN: none). A record without a value is left out and counted, as
// lacking a whole reply where it has none, else as a formula without a result.
FitPoints FitPointsOfSeries(const ViewedRun& run, const std::vector<double>& keys, TimeAxis axis,
                            const std::vector<double>& values, double from, double to);

// What the result's heading names.
struct FitSubject {
    int channel = 0;        // 0..3
    Unit unit = Unit::Volt;  // the channel's unit shown (after ChannelUnit)
    // The channel's name and unit of its own ("Temperatur", "°C"): empty
    // for "CH1".."CH4" and the unit shown.
    QString name;
    QString ownUnit;
    // A calculated channel: its name and unit as given, an empty unit stays empty.
    bool calculated = false;
    QString runName;        // "1", "2", ...
    double from = 0.0;      // the range in seconds
    double to = 0.0;
    TimeAxis axis = TimeAxis::Planned;
    int timeDecimals = 3;  // of the times named (TimeDecimals)
};

// "a = 1,9650 ± 0,0012": the error with two significant digits, the value
// to the same place; six significant digits where the error is zero.
QString EstimateText(const FitEstimate& estimate, QChar sep);

// The one sentence that says why no curve was drawn.
QString FitFailureSentence(const FitResult& result);

// The whole result: a heading, one line per parameter with its unit, the
// half-life or period, RMSE, N and R², and what was left out. A failed fit
// gives the heading and its sentence.
QString FitResultText(const FitResult& result, const FitPoints& points, const FitSubject& subject, QChar sep);

}  // namespace lumetra
