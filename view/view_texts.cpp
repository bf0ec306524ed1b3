/*
 * Builds the German texts of the run view from numbers worked out elsewhere. A readout is one
 * line: a heading, then parts joined by Gap; in the cursor readouts, channel values go through
 * ValueText, which adds the decimals and symbol of their unit. A missing number becomes NoNumber,
 * and where there is nothing to report the function returns early with a sentence or a row of
 * dashes. Record and channel indices come in from zero and are shown from one.
 */
#include "view_texts.h"

#include "number_format.h"

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

const QString Gap = QStringLiteral("   ");
const QString NoNumber = QStringLiteral("–");
// Send times are kept in microseconds; milliseconds are what one reads off.
constexpr int MeasuredTimeDecimals = 3;

QString ValueText(double value, Unit unit, QChar sep)
{
    return FormatFixed(value, UnitDecimals(unit), sep) + QLatin1Char(' ') + UnitSymbol(unit);
}

}  // namespace

QString ChannelTitle(int channel)
{
    return QStringLiteral("CH%1").arg(channel + 1);
}

// Same order as the cells of StatsRow(); change both together.
QStringList StatsColumnTitles()
{
    return {QStringLiteral("Minimum"), QStringLiteral("Maximum"), QStringLiteral("Mittelwert"),
            QStringLiteral("Standardabweichung")};
}

int TimeDecimals(const ViewedRun& run, TimeAxis axis)
{
    if (axis == TimeAxis::Measured)
        return MeasuredTimeDecimals;
    std::int64_t us = run.plannedIntervalUs;
    int decimals = 6;
    // Each trailing zero of the interval saves a decimal: 100000 µs loses five and needs one,
    // 250000 loses four and needs two. 2500 would need four but is held to three. The test on
    // `decimals` also ends the loop for an interval of zero.
    while (decimals > 0 && us % 10 == 0) {
        us /= 10;
        --decimals;
    }
    return std::min(decimals, 3);
}

QString RecordReadout(const ViewedRun& run, int i, TimeAxis axis, QChar sep)
{
    const std::optional<double> t = axis == TimeAxis::Measured ? MeasuredSeconds(run, i) : PlannedSeconds(run, i);
    QString text = QStringLiteral("Datensatz %1").arg(i + 1) + Gap + QStringLiteral("t = ")
        + (t ? FormatFixed(*t, TimeDecimals(run, axis), sep) + QStringLiteral(" s") : NoNumber);
    // `i` must be a valid index, since `whole` is read without a range check. The time is already
    // in the text, so it shows even without a whole reply.
    if (!run.whole[static_cast<std::size_t>(i)])
        return text + Gap + QStringLiteral("keine vollständige Antwort");
    for (int c = 0; c < ViewChannels; ++c)
        text += Gap + ChannelTitle(c) + QStringLiteral(" = ")
            + ValueText(ChannelValue(run, i, c), ChannelUnit(run.unit, c), sep);
    return text;
}

QString DifferenceReadout(const ViewedRun& run, const std::vector<double>& axisSeconds, TimeAxis axis,
                          int fixed, int moving, QChar sep)
{
    const CursorDifference d = DifferenceBetween(run, axisSeconds, fixed, moving);
    QString text = QStringLiteral("Δ zu Datensatz %1:").arg(fixed + 1) + Gap + QStringLiteral("Δt = ")
        + FormatFixed(d.seconds, TimeDecimals(run, axis), sep) + QStringLiteral(" s");
    for (int c = 0; c < ViewChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const Unit unit = ChannelUnit(run.unit, c);
        text += Gap + QStringLiteral("Δ") + ChannelTitle(c) + QStringLiteral(" = ");
        // Value and slope can be missing separately: without a value the channel ends at the dash,
        // without a slope only the bracket is left out.
        if (!d.values[k]) {
            text += NoNumber;
            continue;
        }
        text += ValueText(*d.values[k], unit, sep);
        if (d.slopes[k])
            text += QStringLiteral(" (") + SlopeText(*d.slopes[k], sep) + QLatin1Char(' ') + UnitSymbol(unit)
                + QStringLiteral("/s)");
    }
    return text;
}

QStringList StatsRow(const ChannelStats& stats, Unit unit, QChar sep)
{
    // With no readings the other fields are not looked at. Both returns give four cells, so the
    // row fits the column titles.
    if (stats.count == 0)
        return {NoNumber, NoNumber, NoNumber, NoNumber};
    // Mean and deviation get one decimal more than the readings they come from.
    const int decimals = UnitDecimals(unit);
    const QString suffix = QLatin1Char(' ') + UnitSymbol(unit);
    return {FormatFixed(stats.minimum, decimals, sep) + suffix, FormatFixed(stats.maximum, decimals, sep) + suffix,
            FormatFixed(stats.mean, decimals + 1, sep) + suffix,
            stats.deviation ? FormatFixed(*stats.deviation, decimals + 1, sep) + suffix : NoNumber};
}

QString CompareReadoutText(double seconds, int timeDecimals, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, Unit shownUnit, QChar sep)
{
    QString text = QStringLiteral("Am Cursor, t = ") + FormatFixed(seconds, timeDecimals, sep) + QStringLiteral(" s:");
    for (const RunValuesAt& run : runs) {
        text += Gap + QStringLiteral("Messung ") + run.name + QLatin1Char(':');
        for (int c = 0; c < ViewChannels; ++c) {
            const auto k = static_cast<std::size_t>(c);
            // A hidden channel is left out altogether, while a shown one without a value keeps its
            // place with a dash.
            if (!channels[k])
                continue;
            text += Gap + ChannelTitle(c) + QStringLiteral(" = ");
            text += run.values[k] ? ValueText(*run.values[k], ChannelUnit(shownUnit, c), sep) : NoNumber;
        }
    }
    return text;
}

QString DifferenceStatsText(const DifferenceStats& stats, int channel, const QString& b, const QString& a,
                            Unit unit, bool betweenCursors, int timeDecimals, QChar sep)
{
    QString text = QStringLiteral("Δ") + ChannelTitle(channel) + QStringLiteral(" = Messung ") + b
        + QStringLiteral(" − Messung ") + a
        + (betweenCursors ? QStringLiteral(" zwischen den Cursorn:") : QStringLiteral(" über die ganze Messung:"));
    // Ends before mean and largest are read, as they describe nothing when no time point is
    // shared.
    if (stats.count == 0)
        return text + Gap + QStringLiteral("keine Zeitpunkte, an denen beide Messungen Werte haben");
    // One decimal more than a reading, as the statistics table.
    const int decimals = UnitDecimals(unit) + 1;
    const QString symbol = QLatin1Char(' ') + UnitSymbol(unit);
    text += Gap + QStringLiteral("Mittelwert = ") + FormatFixed(stats.mean, decimals, sep) + symbol;
    text += Gap + QStringLiteral("Standardabweichung = ")
        + (stats.deviation ? FormatFixed(*stats.deviation, decimals, sep) + symbol : NoNumber);
    // No absolute value is taken here, so a negative `largest` keeps its minus sign.
    text += Gap + QStringLiteral("größtes |Δ| = ") + FormatFixed(stats.largest, decimals, sep) + symbol
        + QStringLiteral(" bei t = ") + FormatFixed(stats.largestAt, timeDecimals, sep) + QStringLiteral(" s");
    text += Gap + QStringLiteral("N = ") + QString::number(stats.count);
    return text;
}

QString SlopeText(double perSecond, QChar sep)
{
    const double magnitude = std::abs(perSecond);
    int decimals = 3;
    // Zero has no logarithm and keeps three decimals. 0.164 has a floor of -1 and gets four, 12.3
    // gets two; from 10000 up the clamp holds the count at 0, and very small slopes stop at nine.
    if (magnitude > 0)
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 9);
    return FormatFixed(perSecond, decimals, sep);
}

}  // namespace lumetra
