#include "view_texts.h"

#include "number_format.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumetra {

namespace {

const QString Gap = QStringLiteral("   ");
const QString NoNumber = QStringLiteral("–");
// Send times are kept in microseconds; milliseconds are what one reads off.
constexpr int MeasuredTimeDecimals = 3;
// A second is about two decades of a minute and four of an hour.
constexpr int MinuteExtraDecimals = 2;
constexpr int HourExtraDecimals = 4;
constexpr int MostTimeDecimals = 6;

// The translation context of these texts.
class ViewTexts {
    Q_DECLARE_TR_FUNCTIONS(ViewTexts)
};

QString ValueText(double value, Unit unit, QChar sep)
{
    return FormatFixed(value, UnitDecimals(unit), sep) + QLatin1Char(' ') + UnitSymbol(unit);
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
    int decimals = 6;
    while (decimals > 0 && us % 10 == 0) {
        us /= 10;
        --decimals;
    }
    return std::min(decimals, 3);
}

TimeFormat TimeFormatFor(const ViewedRun& run, TimeAxis axis, TimeScale scale)
{
    int extra = 0;
    if (scale == TimeScale::Minutes)
        extra = MinuteExtraDecimals;
    else if (scale == TimeScale::Hours)
        extra = HourExtraDecimals;
    return {scale, std::min(TimeDecimals(run, axis) + extra, MostTimeDecimals)};
}

QString TimeText(double seconds, const TimeFormat& format, QChar sep)
{
    return FormatFixed(seconds / ScaleSeconds(format.scale), format.decimals, sep) + QLatin1Char(' ')
        + ScaleSymbol(format.scale);
}

QString RecordReadout(const ViewedRun& run, int i, TimeAxis axis, const TimeFormat& time, QChar sep)
{
    const std::optional<double> t = axis == TimeAxis::Measured ? MeasuredSeconds(run, i) : PlannedSeconds(run, i);
    QString text = ViewTexts::tr("Datensatz %1").arg(i + 1) + Gap + QStringLiteral("t = ") + (t ? TimeText(*t, time, sep) : NoNumber);
    if (!run.whole[static_cast<std::size_t>(i)])
        return text + Gap + ViewTexts::tr("keine vollständige Antwort");
    for (int c = 0; c < ViewChannels; ++c)
        text += Gap + ChannelTitle(c) + QStringLiteral(" = ")
            + ValueText(ChannelValue(run, i, c), ChannelUnit(run.unit, c), sep);
    return text;
}

QString DifferenceReadout(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed, int moving,
                          const TimeFormat& time, QChar sep)
{
    const CursorDifference d = DifferenceBetween(run, axisSeconds, fixed, moving);
    QString text = ViewTexts::tr("Δ zu Datensatz %1:").arg(fixed + 1) + Gap + QStringLiteral("Δt = ") + TimeText(d.seconds, time, sep);
    for (int c = 0; c < ViewChannels; ++c) {
        const auto k = static_cast<std::size_t>(c);
        const Unit unit = ChannelUnit(run.unit, c);
        text += Gap + QStringLiteral("Δ") + ChannelTitle(c) + QStringLiteral(" = ");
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

int StatsDecimals(Unit unit)
{
    return UnitDecimals(unit) + 1;
}

QStringList StatsRow(const ChannelStats& stats, Unit unit, QChar sep)
{
    if (stats.count == 0)
        return {NoNumber, NoNumber, NoNumber, NoNumber};
    const int decimals = StatsDecimals(unit);
    const QString suffix = QLatin1Char(' ') + UnitSymbol(unit);
    return {FormatFixed(stats.minimum, decimals, sep) + suffix, FormatFixed(stats.maximum, decimals, sep) + suffix,
            FormatFixed(stats.mean, decimals, sep) + suffix,
            stats.deviation ? FormatFixed(*stats.deviation, decimals, sep) + suffix : NoNumber};
}

QString StatsHeading(int first, int last, int count)
{
    const int from = std::min(first, last) + 1;
    const int to = std::max(first, last) + 1;
    QString text = ViewTexts::tr("Datensätze %1 bis %2: N = %3 mit vollständiger Antwort").arg(from).arg(to).arg(count);
    const int without = to - from + 1 - count;
    if (without > 0)
        text += QLatin1Char(' ') + ViewTexts::tr("(%1 ohne)").arg(without);
    return text;
}

QString CompareReadoutText(double seconds, const TimeFormat& time, const std::vector<RunValuesAt>& runs,
                           const std::array<bool, ViewChannels>& channels, Unit shownUnit, QChar sep)
{
    QString text = ViewTexts::tr("Am Cursor, t = %1:").arg(TimeText(seconds, time, sep));
    for (const RunValuesAt& run : runs) {
        text += Gap + ViewTexts::tr("Messung %1:").arg(run.name);
        for (int c = 0; c < ViewChannels; ++c) {
            const auto k = static_cast<std::size_t>(c);
            if (!channels[k])
                continue;
            text += Gap + ChannelTitle(c) + QStringLiteral(" = ");
            text += run.values[k] ? ValueText(*run.values[k], ChannelUnit(shownUnit, c), sep) : NoNumber;
        }
    }
    return text;
}

QString DifferenceStatsText(const DifferenceStats& stats, int channel, const QString& b, const QString& a,
                            Unit unit, bool betweenCursors, const TimeFormat& time, QChar sep)
{
    const QString difference = QStringLiteral("Δ") + ChannelTitle(channel);
    QString text = betweenCursors ? ViewTexts::tr("%1 = Messung %2 − Messung %3 zwischen den Cursorn:").arg(difference, b, a)
                                  : ViewTexts::tr("%1 = Messung %2 − Messung %3 über die ganze Messung:").arg(difference, b, a);
    if (stats.count == 0)
        return text + Gap + ViewTexts::tr("keine Zeitpunkte, an denen beide Messungen Werte haben");
    // As the statistics table.
    const int decimals = StatsDecimals(unit);
    const QString symbol = QLatin1Char(' ') + UnitSymbol(unit);
    text += Gap + ViewTexts::tr("Mittelwert = %1").arg(FormatFixed(stats.mean, decimals, sep) + symbol);
    text += Gap + ViewTexts::tr("Standardabweichung = %1")
                      .arg(stats.deviation ? FormatFixed(*stats.deviation, decimals, sep) + symbol : NoNumber);
    text += Gap + ViewTexts::tr("größtes |Δ| = %1 bei t = %2")
                      .arg(FormatFixed(stats.largest, decimals, sep) + symbol, TimeText(stats.largestAt, time, sep));
    text += Gap + QStringLiteral("N = ") + QString::number(stats.count);
    return text;
}

QString SlopeText(double perSecond, QChar sep)
{
    const double magnitude = std::abs(perSecond);
    int decimals = 3;
    if (magnitude > 0)
        decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 9);
    return FormatFixed(perSecond, decimals, sep);
}

}  // namespace lumetra
