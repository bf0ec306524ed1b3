/*
 * Chooses which records of a run go into a curve fit and turns the finished fit into text.
 * FitPointsBetween takes a measured channel, FitPointsOfSeries values already calculated per
 * record; both cut the time range by binary search, so the keys must ascend, and both count what
 * they leave out by reason. FitResultText takes those counts together with the fit's result and
 * builds the heading, parameters, score and omissions, using EstimateText for the parameter values
 * and FitFailureSentence when the fit failed.
 */
#include "run_fit.h"

#include "number_format.h"
#include "run_compare.h"
#include "view_texts.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

class FitTexts {
    Q_DECLARE_TR_FUNCTIONS(FitTexts)
};


constexpr int MaxDecimals = 12;
constexpr int RSquaredDecimals = 5;
constexpr std::uint8_t LowestCode = 0;
constexpr std::uint8_t HighestCode = 255;

// The raw converter code, before calibration, so that FitPointsBetween can test for the ends of
// the range exactly.
std::uint8_t Code(const ViewedRun& run, int i, int channel)
{
    const SampleRecord& r = run.records[static_cast<std::size_t>(i)];
    const std::uint8_t counts[ViewChannels] = {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
    return counts[channel];
}

// Decimals that show `value` with `digits` significant digits.
int DecimalsFor(double value, int digits)
{
    // Zero has no usable logarithm, and NaN fails the comparison too; they get the decimals of a
    // number between 1 and 10.
    if (!(std::abs(value) > 0.0) || !std::isfinite(value))
        return digits - 1;
    // An error of 0.0012 with 2 digits has floor(log10) = -3, so 2 - 1 + 3 = 4 decimals. Large
    // values would come out negative and are held at 0: 1234567 with 6 digits still shows all
    // seven.
    return std::clamp(digits - 1 - static_cast<int>(std::floor(std::log10(std::abs(value)))), 0, MaxDecimals);
}

// The entries stand in the order of the model's parameters and names. FitResultText reads all
// three with the same index, so a model that gains a parameter needs its unit here too.
std::vector<QString> ParameterUnits(FitModel model, const QString& u)
{
    // A quantity without a unit (a calculated channel's ratio) per second: 1/s.
    const QString per = u.isEmpty() ? QStringLiteral("1") : u;
    const QString perSecond = per + QStringLiteral("/s");
    const QString seconds = QStringLiteral("s");
    switch (model) {
    case FitModel::Linear: return {perSecond, u};
    case FitModel::Proportional: return {perSecond};
    case FitModel::Quadratic: return {per + QStringLiteral("/s²"), perSecond, u};
    case FitModel::Exponential: return {u, seconds, u};
    case FitModel::Sine: return {u, QStringLiteral("Hz"), QStringLiteral("rad"), u};
    }
    return {};
}

QString Line(const QString& name, const FitEstimate& e, const QString& unit, QChar sep)
{
    const QString text = name + QStringLiteral(" = ") + EstimateText(e, sep);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString Count(int n, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

}  // namespace

// Each record in the range ends up in one place, decided by the first test that applies: an
// incomplete reply is counted as such even if it has no time either. The points and the counts
// therefore add up to the records in the range.
FitPoints FitPointsBetween(const ViewedRun& run, const std::vector<double>& keys, TimeAxis axis, int channel,
                           Unit shownUnit, double from, double to, const ChannelQuantity& quantity)
{
    FitPoints points;
    if (keys.size() != run.records.size() || keys.empty())
        return points;
    if (from > to)
        std::swap(from, to);
    // Both borders are included: with keys 0, 1, 2 and 3, a range of 1 to 2 gives first = 1 and
    // last = 3, so two records.
    const auto first = std::lower_bound(keys.begin(), keys.end(), from) - keys.begin();
    const auto last = std::upper_bound(keys.begin(), keys.end(), to) - keys.begin();
    for (auto k = first; k < last; ++k) {
        const int i = static_cast<int>(k);
        if (!run.whole[static_cast<std::size_t>(i)]) {
            ++points.withoutWholeReply;
        } else if (!HasTimeOn(run, i, axis)) {
            ++points.withoutTime;
        } else if (const std::uint8_t code = Code(run, i, channel); code == LowestCode || code == HighestCode) {
            // At the ends of the range the converter clips: the true value is unknown.
            ++points.atRangeEnds;
        } else {
            points.seconds.push_back(keys[static_cast<std::size_t>(i)]);
            points.values.push_back(Converted(quantity, ValueIn(run, i, channel, shownUnit)));
        }
    }
    return points;
}

// The values must run parallel to the run's records. Converter codes are not looked at here, so
// atRangeEnds stays 0, and a record whose reply was not whole still becomes a point when its value
// is finite and it has a time.
FitPoints FitPointsOfSeries(const ViewedRun& run, const std::vector<double>& keys, TimeAxis axis,
                            const std::vector<double>& values, double from, double to)
{
    FitPoints points;
    if (keys.size() != run.records.size() || values.size() != keys.size() || keys.empty())
        return points;
    if (from > to)
        std::swap(from, to);
    const auto first = std::lower_bound(keys.begin(), keys.end(), from) - keys.begin();
    const auto last = std::upper_bound(keys.begin(), keys.end(), to) - keys.begin();
    for (auto k = first; k < last; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!std::isfinite(values[i])) {
            // A formula over t alone has a value even where the reply was not whole.
            ++(run.whole[i] ? points.withoutValue : points.withoutWholeReply);
        } else if (!HasTimeOn(run, static_cast<int>(k), axis)) {
            ++points.withoutTime;
        } else {
            points.seconds.push_back(keys[i]);
            points.values.push_back(values[i]);
        }
    }
    return points;
}

QString EstimateText(const FitEstimate& estimate, QChar sep)
{
    // Without a usable error the value alone sets the decimals and the error is printed as zero:
    // 1234.5 gets 2 decimals and reads 1234,50 ± 0,00 with a comma as separator. An error of
    // 0.00123 gives 4, so 1.96504 reads 1,9650 ± 0,0012.
    const bool known = std::isfinite(estimate.error) && estimate.error > 0.0;
    const int decimals = known ? DecimalsFor(estimate.error, 2) : DecimalsFor(estimate.value, 6);
    return FormatFixed(estimate.value, decimals, sep) + QStringLiteral(" ± ")
        + FormatFixed(known ? estimate.error : 0.0, decimals, sep);
}

QString FitFailureSentence(const FitResult& result)
{
    switch (result.failure) {
    case FitFailure::None: return {};
    case FitFailure::TooFewPoints:
        return FitTexts::tr("Zu wenige Punkte für diese Anpassung: %1 im Bereich, mindestens %2 nötig.")
            .arg(result.count)
            .arg(FitPointsNeeded(result.model));
    case FitFailure::RangeTooShort:
        return result.model == FitModel::Sine
            ? FitTexts::tr("Der Bereich umfasst weniger als etwa eine Periode; bitte einen längeren Bereich wählen.")
            : FitTexts::tr("Der Bereich ist kürzer als etwa eine Zeitkonstante τ; bitte einen längeren Bereich "
                           "wählen.");
    case FitFailure::NoChange:
        return FitTexts::tr("Die Werte ändern sich im Bereich nicht, es gibt keine Kurve anzupassen.");
    case FitFailure::NoConvergence:
        return FitTexts::tr("Die Anpassung hat keine Lösung gefunden (keine Konvergenz); vielleicht passt ein "
                            "anderes Modell.");
    }
    return {};
}

QString FitResultText(const FitResult& result, const FitPoints& points, const FitSubject& subject, QChar sep)
{
    const int timeDecimals = subject.timeDecimals;
    QStringList lines;
    // All six texts go in through one arg call, so a percent sign in a name is not taken for a
    // placeholder. The ends are sorted because the range may come in either order.
    lines << FitTexts::tr("%1 an %2 der Messung %3, %4 s bis %5 s (Zeitachse %6)")
                 .arg(FitModelName(result.model), subject.name.isEmpty() ? ChannelTitle(subject.channel) : subject.name,
                      subject.runName,
                      FormatFixed(std::min(subject.from, subject.to), timeDecimals, sep),
                      FormatFixed(std::max(subject.from, subject.to), timeDecimals, sep),
                      subject.axis == TimeAxis::Measured ? FitTexts::tr("gemessen") : FitTexts::tr("geplant"));
    if (!result.ok()) {
        lines << FitFailureSentence(result);
    } else {
        // An empty own unit means the shown unit for a measured channel, but no unit at all for a
        // calculated one.
        const QString u =
            subject.ownUnit.isEmpty() && !subject.calculated ? UnitSymbol(subject.unit) : subject.ownUnit;
        const std::vector<QString> names = FitParameterNames(result.model);
        const std::vector<QString> units = ParameterUnits(result.model, u);
        for (std::size_t i = 0; i < result.parameters.size(); ++i)
            lines << Line(names[i], result.parameters[i], units[i], sep);
        if (const auto half = result.halfLife())
            lines << Line(FitTexts::tr("Halbwertszeit t½"), *half, QStringLiteral("s"), sep);
        if (const auto period = result.period())
            lines << Line(FitTexts::tr("Periode T"), *period, QStringLiteral("s"), sep);
        // This model's time counts from timeOrigin and not from the zero of the axis, so the
        // parameters cannot be read without it.
        if (result.model == FitModel::Exponential)
            lines << FitTexts::tr("t gezählt ab %1 s (Anfang des Bereichs)")
                         .arg(FormatFixed(result.timeOrigin, timeDecimals, sep));
        QString score = QStringLiteral("RMSE = ") + FormatFixed(result.rmse, DecimalsFor(result.rmse, 3), sep)
            + (u.isEmpty() ? QString() : QLatin1Char(' ') + u) + QStringLiteral("   N = ") + QString::number(result.count);
        // R² appears for linear models only; a dash stands in when the result holds none.
        if (IsLinearModel(result.model))
            score += QStringLiteral("   R² = ")
                + (result.rSquared ? FormatFixed(*result.rSquared, RSquaredDecimals, sep) : QStringLiteral("–"));
        lines << score;
    }
    // This part runs after a failed fit too, where the omissions can explain why too few points
    // remained.
    QStringList left;
    if (points.withoutWholeReply > 0)
        left << Count(points.withoutWholeReply, FitTexts::tr("Datensatz ohne vollständige Antwort"),
                      FitTexts::tr("Datensätze ohne vollständige Antwort"));
    if (points.withoutTime > 0)
        left << Count(points.withoutTime, FitTexts::tr("Datensatz ohne gemessene Zeit"),
                      FitTexts::tr("Datensätze ohne gemessene Zeit"));
    if (points.atRangeEnds > 0)
        left << Count(points.atRangeEnds, FitTexts::tr("Datensatz"), FitTexts::tr("Datensätze"))
                + FitTexts::tr(" am Ende des Wandlerbereichs (Code 0 oder 255)");
    if (points.withoutValue > 0)
        left << Count(points.withoutValue, FitTexts::tr("Datensatz"), FitTexts::tr("Datensätze"))
                + FitTexts::tr(" ohne Wert (Division durch null oder außerhalb des Definitionsbereichs)");
    if (!left.isEmpty())
        lines << FitTexts::tr("Ausgelassen: ") + left.join(QStringLiteral(", ")) + QLatin1Char('.');
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lumetra
