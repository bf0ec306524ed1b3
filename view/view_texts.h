#pragma once
// The texts of the run view: the readout under the mouse, the differences
// from the fixed cursor, and the cells of the statistics table. Numbers with
// the decimal separator found at start, no thousands separator; values with
// the decimals of the readouts (2 for volts, 1 for degrees).

#include "cursor_stats.h"
#include "run_compare.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace lumetra {

// Decimals of a time on this run: planned times as many as its interval
// needs (3 at most), measured ones always 3 (milliseconds).
int TimeDecimals(const ViewedRun& run, TimeAxis axis = TimeAxis::Planned);

// "Datensatz 20   t = 0,200 s   CH1 = 0,39 V   CH2 = 3,93 V   CH3 = 0,79 V   CH4 = 0,14 V"
// with record i's time on `axis`; a record without a whole reply says so in
// place of its values, a measured time its period did not have says "t = –".
QString RecordReadout(const ViewedRun& run, int i, TimeAxis axis, QChar sep);

// "Δ zu Datensatz 10:   Δt = 0,100 s   ΔCH1 = 0,20 V (2,00 V/s)   ..."
// on the axis whose record times are `axisSeconds` (AxisSeconds).
QString DifferenceReadout(const ViewedRun& run, const std::vector<double>& axisSeconds, TimeAxis axis,
                          int fixed, int moving, QChar sep);

// One row of the statistics table: minimum, maximum, mean and standard
// deviation of `channel` with its unit; "–" where there is no number.
QStringList StatsRow(const ChannelStats& stats, Unit unit, QChar sep);

// A rate of change with four significant digits: "0,1640", "1,965".
QString SlopeText(double perSecond, QChar sep);

// One compared run's values at the cursor, empty where it has none there.
struct RunValuesAt {
    QString name;  // "2", "3", ...
    std::array<std::optional<double>, ViewChannels> values;
};

// "Am Cursor, t = 0,200 s:   Messung 2: CH1 = 0,41 V   CH3 = 0,79 V   Messung 3: CH1 = –"
// for the channels shown, in the units `shownUnit` gives them.
QString CompareReadoutText(double seconds, int timeDecimals, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, Unit shownUnit, QChar sep);

// "ΔCH1 = Messung 2 − Messung 1 zwischen den Cursorn:   Mittelwert = 0,012 V
// Standardabweichung = 0,034 V   größtes |Δ| = -0,105 V bei t = 1,230 s   N = 98"
// (over the whole overlap when `betweenCursors` is false).
QString DifferenceStatsText(const DifferenceStats& stats, int channel, const QString& b, const QString& a,
                            Unit unit, bool betweenCursors, int timeDecimals, QChar sep);

// Column and row titles of the statistics table.
QStringList StatsColumnTitles();
QString ChannelTitle(int channel);  // "CH1".."CH4"

}  // namespace lumetra
