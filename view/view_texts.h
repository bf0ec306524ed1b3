#pragma once
// The texts of the run view: the readout under the mouse, the differences
// from the fixed cursor, and the cells of the statistics table. Numbers with
// the decimal separator found at start, no thousands separator; values with
// the decimals of the readouts (2 for volts, 1 for degrees).

#include "cursor_stats.h"
#include "run_compare.h"
#include "time_ticks.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace lumetra {

// Decimals of a time in seconds on this run: planned times as many as its
// interval needs (3 at most), measured ones always 3 (milliseconds).
int TimeDecimals(const ViewedRun& run, TimeAxis axis = TimeAxis::Planned);

// How the view writes a time: in the unit of the time axis on screen, with
// the decimals that tell this run's records apart in that unit.
struct TimeFormat {
    TimeScale scale = TimeScale::Seconds;
    int decimals = 3;
};
// Seconds with TimeDecimals; minutes two decimals more, hours four.
TimeFormat TimeFormatFor(const ViewedRun& run, TimeAxis axis, TimeScale scale);
// "5,0133 min"
QString TimeText(double seconds, const TimeFormat& format, QChar sep);

// "Datensatz 20   t = 0,20 s   CH1 = 0,39 V   CH2 = 3,93 V   CH3 = 0,79 V   CH4 = 0,14 V"
// with record i's time on `axis`; a record without a whole reply says so in
// place of its values, a measured time its period did not have says "t = –".
// A channel with a quantity of its own reads in it, with its reading after
// it where it converts: "Temperatur = 23 °C (CH1 = 0,73 V)".
QString RecordReadout(const ViewedRun& run, int i, TimeAxis axis, const TimeFormat& time, QChar sep,
                      const std::array<ChannelQuantity, ViewChannels>& quantities = {});

// "Δ zu Datensatz 10:   Δt = 0,10 s   ΔCH1 = 0,20 V (2,000 V/s)   ..."
// on the axis whose record times are `axisSeconds` (AxisSeconds); slopes
// stay per second whatever the unit of Δt.
// In each channel's quantity: "ΔTemperatur = 20 °C (200,0 °C/s)".
QString DifferenceReadout(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed, int moving,
                          const TimeFormat& time, QChar sep,
                          const std::array<ChannelQuantity, ViewChannels>& quantities = {});

// Decimals of the statistics: one more than a reading has (3 for volts, 2
// for degrees), the same for minimum, maximum, mean and deviation, so that
// a mean never reads outside the minimum and maximum shown.
int StatsDecimals(Unit unit);

// One row of the statistics table: minimum, maximum, mean and standard
// deviation of `channel` with its unit; "–" where there is no number.
QStringList StatsRow(const ChannelStats& stats, Unit unit, QChar sep);
// The same in a unit of the user's (empty: bare numbers) with `decimals`.
QStringList StatsRow(const ChannelStats& stats, const QString& unit, int decimals, QChar sep);

// The heading of the statistics table: "Datensätze 140 bis 160: N = 19 mit
// vollständiger Antwort (2 ohne)"; records 0-based, in either order.
QString StatsHeading(int first, int last, int count);

// A rate of change with four significant digits: "0,1640", "1,965".
QString SlopeText(double perSecond, QChar sep);

// One compared run's values at the cursor, empty where it has none there.
struct RunValuesAt {
    QString name;  // "2", "3", ...
    std::array<std::optional<double>, ViewChannels> values;
};

// "Am Cursor, t = 0,200 s:   Messung 2: CH1 = 0,41 V   CH3 = 0,79 V   Messung 3: CH1 = –"
// for the channels shown, in the units `shownUnit` gives them.
QString CompareReadoutText(double seconds, const TimeFormat& time, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, Unit shownUnit, QChar sep);
// The same with each channel in its quantity, named and written as on `shownRun`
// (the run the view was opened with): "Messung 2: Temperatur = 23 °C".
QString CompareReadoutText(double seconds, const TimeFormat& time, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, const ViewedRun& shownRun,
                           const std::array<ChannelQuantity, ViewChannels>& quantities, QChar sep);

// "ΔCH1 = Messung 2 − Messung 1 zwischen den Cursorn:   Mittelwert = 0,012 V
// Standardabweichung = 0,034 V   größtes |Δ| = -0,105 V bei t = 1,230 s   N = 98"
// (over the whole overlap when `betweenCursors` is false).
QString DifferenceStatsText(const DifferenceStats& stats, int channel, const QString& b, const QString& a,
                            Unit unit, bool betweenCursors, const TimeFormat& time, QChar sep);
// The same for a channel in its quantity: its name ("Temperatur"), unit and decimals.
QString DifferenceStatsText(const DifferenceStats& stats, const QString& name, const QString& unit, int decimals,
                            const QString& b, const QString& a, bool betweenCursors, const TimeFormat& time, QChar sep);

// Column and row titles of the statistics table.
QStringList StatsColumnTitles();
QString ChannelTitle(int channel);  // "CH1".."CH4"

}  // namespace lumetra
