/*
 * Picks the tick positions and labels of a time axis. The length of the span decides the unit, and
 * from then on steps are reckoned in that unit; only the finished positions go back to seconds.
 * The search starts with a fine step and climbs the round steps until few enough ticks remain.
 */
#include "time_ticks.h"

#include "number_format.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

constexpr double SecondsPerMinute = 60.0;
constexpr double SecondsPerHour = 3600.0;
constexpr double MinutesFrom = 5 * SecondsPerMinute;
constexpr double HoursFrom = 5 * SecondsPerHour;

class TimeAxisTexts {
    Q_DECLARE_TR_FUNCTIONS(TimeAxisTexts)
};

QString AxisTitle(TimeScale scale)
{
    return TimeAxisTexts::tr("Zeit [%1]").arg(ScaleSymbol(scale));
}

// The smallest "round" step, in the scale's unit, of at least `raw`.
double RoundStep(double raw, TimeScale scale)
{
    // Clock-like steps first where the unit has them; beyond them 1, 2, 2.5,
    // 5 x 10^k. No step is more than twice the one before it.
    static const double minuteSteps[] = {1, 2, 3, 5, 10, 15, 30, 60};
    static const double hourSteps[] = {1, 2, 3, 6, 12, 24, 48};
    // Below one minute, or above the last clock step, the decimal steps further down apply: 0.3
    // min gives 0.5.
    if (scale == TimeScale::Minutes && raw >= 1.0) {
        for (double s : minuteSteps)
            if (s >= raw)
                return s;
    }
    if (scale == TimeScale::Hours && raw >= 1.0) {
        for (double s : hourSteps)
            if (s >= raw)
                return s;
    }
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        // The tolerance keeps a `raw` that lies a rounding error above a round step from being
        // pushed to the next one.
        if (m * decade >= raw * (1 - 1e-9))
            return m * decade;
    }
    return 10 * decade;
}

int DecimalsFor(double step)
{
    int decimals = 0;
    // Shifts the step by tens until it is whole: 2.5 needs one decimal, 0.25 two, and six is the
    // limit.
    while (decimals < 6 && std::abs(step - std::round(step)) > 1e-9 * std::max(1.0, step)) {
        step *= 10;
        ++decimals;
    }
    return decimals;
}

}  // namespace

double ScaleSeconds(TimeScale scale)
{
    switch (scale) {
    case TimeScale::Minutes: return SecondsPerMinute;
    case TimeScale::Hours: return SecondsPerHour;
    case TimeScale::Seconds: break;
    }
    return 1.0;
}

QString ScaleSymbol(TimeScale scale)
{
    switch (scale) {
    case TimeScale::Minutes: return QStringLiteral("min");
    case TimeScale::Hours: return QStringLiteral("h");
    case TimeScale::Seconds: break;
    }
    return QStringLiteral("s");
}

TimeScale ScaleForSpan(double seconds)
{
    if (seconds >= HoursFrom)
        return TimeScale::Hours;
    if (seconds >= MinutesFrom)
        return TimeScale::Minutes;
    return TimeScale::Seconds;
}

TimeTicks ChooseTimeTicks(double from, double to, int maxTicks, QChar sep)
{
    TimeTicks t;
    // An empty or reversed span is widened to a millisecond, as the logarithm in RoundStep needs a
    // positive step.
    if (!(to > from))
        to = from + 1e-3;
    maxTicks = std::max(2, maxTicks);
    t.scale = ScaleForSpan(to - from);
    t.axisTitle = AxisTitle(t.scale);
    const double unit = ScaleSeconds(t.scale);
    auto ticksWith = [&](double s) {
        const double slack = s * 1e-9;
        std::vector<double> ks;
        // Ticks are kept as whole multiples of the step, so rounding errors do not add up along
        // the axis; the small slack admits ticks lying right on either end.
        for (double k = std::ceil(from / unit / s - 1e-9); k * s <= to / unit + slack; k += 1)
            ks.push_back(k);
        return ks;
    };
    // From a step that surely gives too many ticks (at least 2 x maxTicks)
    // up the round steps to the first that gives few enough.
    double step = RoundStep(std::max((to - from) / unit / (4.0 * maxTicks), 1e-4), t.scale);
    std::vector<double> ks = ticksWith(step);
    while (int(ks.size()) > maxTicks) {
        // The nudge must exceed RoundStep's tolerance, or the same step would come back and the
        // loop would not end. For 0 to 600 s and 8 ticks the steps are 0.5, 1 and 2 min with 21,
        // 11 and 6 ticks, so 2 min is taken.
        step = RoundStep(step * (1 + 1e-6), t.scale);
        ks = ticksWith(step);
    }
    t.stepSeconds = step * unit;
    const int decimals = DecimalsFor(step);
    for (double k : ks) {
        // Position in seconds, label in the unit: k = 3 with a step of 2 min stands at 360 and
        // reads 6.
        t.seconds.push_back(k * step * unit);
        t.labels.append(FormatFixed(k * step, decimals, sep));
    }
    return t;
}

}  // namespace lumetra
