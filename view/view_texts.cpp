/*
 * Turns times, channel values and statistics of a run into the lines and table cells the view
 * shows. For a channel, Shown() finds name, unit and decimals, Converted() turns the reading into
 * its quantity, FormatFixed() writes it with the caller's separator and WithUnit() adds the unit.
 * The overloads that take a Unit pass on to the more general ones, so that the wording exists
 * once. No function keeps state between calls, and an absent number is written as NoNumber, not as
 * zero.
 */
#include "view_texts.h"

#include "number_format.h"
#include "run_quantities.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumetra {

namespace {

// Separates the parts of a readout, which stand on a single line.
const QString Gap = QStringLiteral("   ");
const QString NoNumber = QStringLiteral("–");
// Send times are kept in microseconds; milliseconds are what one reads off.
constexpr int MeasuredTimeDecimals = 3;
// A second is about two decades of a minute and four of an hour.
constexpr int MinuteExtraDecimals = 2;
constexpr int HourExtraDecimals = 4;
// Upper limit once the extra decimals are added: a measured time in hours would otherwise get 3 +
// 4 = 7.
constexpr int MostTimeDecimals = 6;

// The translation context of these texts.
class ViewTexts {
    Q_DECLARE_TR_FUNCTIONS(ViewTexts)
};

QString ValueText(double value, Unit unit, QChar sep)
{
    return FormatFixed(value, UnitDecimals(unit), sep) + QLatin1Char(' ') + UnitSymbol(unit);
}

// A quantity may have no unit; the number then stands alone, without a trailing space.
QString WithUnit(const QString& number, const QString& unit)
{
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

// What the readouts call a channel and how they write its values, from its quantity.
struct ShownChannel {
    QString name;
    QString unit;
    int decimals = 2;
    bool converts = false;  // a or b of its own: its reading says something else
};

// The quantity helpers expect a whole RunQuantities, so the array is wrapped in one first.
// `channel` is 0-based and indexes the array unchecked.
ShownChannel Shown(const ViewedRun& run, int channel, const std::array<ChannelQuantity, ViewChannels>& quantities)
{
    RunQuantities q;
    q.channels = quantities;
    const ChannelQuantity& c = quantities[static_cast<std::size_t>(channel)];
    // The comparison is exact on purpose of the rule: only a factor of 1 together with an offset
    // of 0 leaves the reading unchanged, and any other pair makes RecordReadout() add the reading
    // in brackets.
    return {QuantityName(q, run, channel), QuantityUnit(q, run, channel), QuantityDecimals(q, run, channel),
            c.a != 1.0 || c.b != 0.0};
}

}  // namespace

QString ChannelTitle(int channel)
{
    return QStringLiteral("CH%1").arg(channel + 1);
}

QStringList StatsColumnTitles()
{
    return {ViewTexts::tr("Minimum"), ViewTexts::tr("Maximum"), ViewTexts::tr("Mittelwert"), ViewTexts::tr("Standardabweichung")};
}

int TimeDecimals(const ViewedRun& run, TimeAxis axis)
{
    if (axis == TimeAxis::Measured)
        return MeasuredTimeDecimals;
    std::int64_t us = run.plannedIntervalUs;
    // Starts from whole microseconds (6 decimals) and drops one for each trailing zero. 20000 µs
    // loses four zeros and needs 2 decimals (0.02 s); 2000000 µs needs none. The lower bound on
    // `decimals` also ends the loop for an interval of 0, which divides by 10 for ever.
    int decimals = 6;
    while (decimals > 0 && us % 10 == 0) {
        us /= 10;
        --decimals;
    }
    // An interval such as 1250 µs would need 5 decimals; it is written with 3.
    return std::min(decimals, 3);
}

TimeFormat TimeFormatFor(const ViewedRun& run, TimeAxis axis, TimeScale scale)
{
    int extra = 0;
    if (scale == TimeScale::Minutes)
        extra = MinuteExtraDecimals;
    else if (scale == TimeScale::Hours)
        extra = HourExtraDecimals;
    // Records 20 ms apart need 2 decimals in seconds and so get 4 in minutes.
    return {scale, std::min(TimeDecimals(run, axis) + extra, MostTimeDecimals)};
}

QString TimeText(double seconds, const TimeFormat& format, QChar sep)
{
    // The value is scaled before it is rounded: 300.8 s in minutes with 4 decimals is 5.0133.
    return FormatFixed(seconds / ScaleSeconds(format.scale), format.decimals, sep) + QLatin1Char(' ')
        + ScaleSymbol(format.scale);
}

QString RecordReadout(const ViewedRun& run, int i, TimeAxis axis, const TimeFormat& time, QChar sep,
                      const std::array<ChannelQuantity, ViewChannels>& quantities)
{
    // `i` is 0-based and must be a record of the run, as it indexes `whole` unchecked. On the
    // measured axis a record may have no time; the line then still carries its number and values.
    const std::optional<double> t = axis == TimeAxis::Measured ? MeasuredSeconds(run, i) : PlannedSeconds(run, i);
    QString text = ViewTexts::tr("Datensatz %1").arg(i + 1) + Gap + QStringLiteral("t = ") + (t ? TimeText(*t, time, sep) : NoNumber);
    // Such a record holds the values of the one before it, so returning here keeps them from being
    // read as its own.
    if (!run.whole[static_cast<std::size_t>(i)])
        return text + Gap + ViewTexts::tr("keine vollständige Antwort");
    for (int c = 0; c < ViewChannels; ++c) {
        const ShownChannel shown = Shown(run, c, quantities);
        const double u = ChannelValue(run, i, c);
        const double value = Converted(quantities[static_cast<std::size_t>(c)], u);
        text += Gap + shown.name + QStringLiteral(" = ") + WithUnit(FormatFixed(value, shown.decimals, sep), shown.unit);
        // The bracket shows the reading before conversion, under the plain channel title and in
        // the run's own unit, so that the converted value can be traced back.
        if (shown.converts)
            text += QStringLiteral(" (") + ChannelTitle(c) + QStringLiteral(" = ")
                + ValueText(u, ChannelUnit(run.unit, c), sep) + QLatin1Char(')');
    }
    return text;
}

QString DifferenceReadout(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed, int moving,
                          const TimeFormat& time, QChar sep, const std::array<ChannelQuantity, ViewChannels>& quantities)
{
    // Differences and slopes come back already in the channels' quantities, so they are only
    // written here and must not be converted again.
    const CursorDifference d = DifferenceBetween(run, axisSeconds, fixed, moving, quantities);
    QString text = ViewTexts::tr("Δ zu Datensatz %1:").arg(fixed + 1) + Gap + QStringLiteral("Δt = ") + TimeText(d.seconds, time, sep);
    for (int c = 0; c < ViewChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const ShownChannel shown = Shown(run, c, quantities);
        text += Gap + QStringLiteral("Δ") + shown.name + QStringLiteral(" = ");
        // Without a difference there is no slope to write either, so the rest of this channel is
        // skipped.
        if (!d.values[k]) {
            text += NoNumber;
            continue;
        }
        text += WithUnit(FormatFixed(*d.values[k], shown.decimals, sep), shown.unit);
        // A quantity without a unit has its slope in "1/s", one in °C in "°C/s". The time part is
        // fixed, whatever scale `time` uses for Δt.
        if (d.slopes[k])
            text += QStringLiteral(" (") + SlopeText(*d.slopes[k], sep) + QLatin1Char(' ')
                + (shown.unit.isEmpty() ? QStringLiteral("1") : shown.unit) + QStringLiteral("/s)");
    }
    return text;
}

int StatsDecimals(Unit unit)
{
    return UnitDecimals(unit) + 1;
}

QStringList StatsRow(const ChannelStats& stats, Unit unit, QChar sep)
{
    return StatsRow(stats, UnitSymbol(unit), StatsDecimals(unit), sep);
}

QStringList StatsRow(const ChannelStats& stats, const QString& unit, int decimals, QChar sep)
{
    // With no values counted, the other fields carry no result. Four dashes keep the row as wide
    // as StatsColumnTitles().
    if (stats.count == 0)
        return {NoNumber, NoNumber, NoNumber, NoNumber};
    auto text = [&](double v) { return WithUnit(FormatFixed(v, decimals, sep), unit); };
    // The order must match StatsColumnTitles(). The deviation can be missing on its own while the
    // other three are present.
    return {text(stats.minimum), text(stats.maximum), text(stats.mean),
            stats.deviation ? text(*stats.deviation) : NoNumber};
}

QString StatsHeading(int first, int last, int count)
{
    // The cursors may come in either order and are 0-based: 159 and 139 read as 140 to 160.
    const int from = std::min(first, last) + 1;
    const int to = std::max(first, last) + 1;
    QString text = ViewTexts::tr("Datensätze %1 bis %2: N = %3 mit vollständiger Antwort").arg(from).arg(to).arg(count);
    // Both ends count, hence the + 1: 140 to 160 are 21 records, and with 19 whole replies 2 are
    // without. Nothing is added when none is missing.
    const int without = to - from + 1 - count;
    if (without > 0)
        text += QLatin1Char(' ') + ViewTexts::tr("(%1 ohne)").arg(without);
    return text;
}

QString CompareReadoutText(double seconds, const TimeFormat& time, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, Unit shownUnit, QChar sep)
{
    // A default run that has just its unit set, together with default quantities, is all the
    // general overload needs to choose names, units and decimals.
    ViewedRun shown;
    shown.unit = shownUnit;
    return CompareReadoutText(seconds, time, runs, channels, shown, {}, sep);
}

QString CompareReadoutText(double seconds, const TimeFormat& time, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, const ViewedRun& shownRun,
                           const std::array<ChannelQuantity, ViewChannels>& quantities, QChar sep)
{
    QString text = ViewTexts::tr("Am Cursor, t = %1:").arg(TimeText(seconds, time, sep));
    for (const RunValuesAt& run : runs) {
        text += Gap + ViewTexts::tr("Messung %1:").arg(run.name);
        for (int c = 0; c < ViewChannels; ++c) {
            const auto k = static_cast<std::size_t>(c);
            if (!channels[k])
                continue;
            // Name, unit and decimals come from `shownRun` for every compared run, and the same
            // quantities convert their values, so the numbers in the line can be compared
            // directly.
            const ShownChannel shown = Shown(shownRun, c, quantities);
            text += Gap + shown.name + QStringLiteral(" = ");
            text += run.values[k] ? WithUnit(FormatFixed(Converted(quantities[k], *run.values[k]), shown.decimals, sep),
                                             shown.unit)
                                  : NoNumber;
        }
    }
    return text;
}

QString DifferenceStatsText(const DifferenceStats& stats, int channel, const QString& b, const QString& a,
                            Unit unit, bool betweenCursors, const TimeFormat& time, QChar sep)
{
    return DifferenceStatsText(stats, ChannelTitle(channel), UnitSymbol(unit), StatsDecimals(unit), b, a,
                               betweenCursors, time, sep);
}

QString DifferenceStatsText(const DifferenceStats& stats, const QString& name, const QString& unit, int decimals,
                            const QString& b, const QString& a, bool betweenCursors, const TimeFormat& time, QChar sep)
{
    const QString difference = QStringLiteral("Δ") + name;
    // The three texts go in through a single arg() call, which replaces all places at once. With
    // chained calls, a "%2" inside a channel name would be taken for a place to fill.
    QString text = betweenCursors ? ViewTexts::tr("%1 = Messung %2 − Messung %3 zwischen den Cursorn:").arg(difference, b, a)
                                  : ViewTexts::tr("%1 = Messung %2 − Messung %3 über die ganze Messung:").arg(difference, b, a);
    // Without common times, mean, deviation and largest difference have no meaning, so the text
    // ends with that statement.
    if (stats.count == 0)
        return text + Gap + ViewTexts::tr("keine Zeitpunkte, an denen beide Messungen Werte haben");
    // As the statistics table.
    auto number = [&](double v) { return WithUnit(FormatFixed(v, decimals, sep), unit); };
    text += Gap + ViewTexts::tr("Mittelwert = %1").arg(number(stats.mean));
    text += Gap + ViewTexts::tr("Standardabweichung = %1").arg(stats.deviation ? number(*stats.deviation) : NoNumber);
    text += Gap + ViewTexts::tr("größtes |Δ| = %1 bei t = %2").arg(number(stats.largest), TimeText(stats.largestAt, time, sep));
    text += Gap + QStringLiteral("N = ") + QString::number(stats.count);
    return text;
}

QString SlopeText(double perSecond, QChar sep)
{
    const double magnitude = std::abs(perSecond);
    int decimals = 3;
    // The power of ten sets the decimals: 0.164 has floor(log10) = -1 and gets 4, 1.965 gets 3,
    // 200 gets 1. From 10000 on the clamp gives none, so larger slopes show all their whole
    // digits; very small ones stop at 9. Zero keeps the 3 set above, as its logarithm is minus
    // infinity and cannot be cast to int.
    if (magnitude > 0)
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 9);
    return FormatFixed(perSecond, decimals, sep);
}

}  // namespace lumetra
