/*
 * Supports plots of one channel against another: finding the point under the mouse, thinning the
 * curve for drawing, and preparing and describing a fit. CurveSamples() returns record indices, so
 * the caller can still tell which record a drawn point is. XYPointsBetween() gathers the points
 * for a fit, and XYFitResultText() writes its result together with the number of records left out.
 * Where x and y differ in length, the shorter one sets the end, and a point counts only if both
 * its coordinates are finite.
 */
#include "xy_points.h"

#include "number_format.h"
#include "run_fit.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace lumetra {

namespace {

class XYTexts {
    Q_DECLARE_TR_FUNCTIONS(XYTexts)
};

// Builds the unit of a quotient: "V" and "s" give "V/s", with the power "V/s²". Without a y unit
// it is "1/s"; without an x unit the power goes too and y's unit is left alone.
QString Per(const QString& y, const QString& x, const QString& power = {})
{
    const QString over = x.isEmpty() ? QString() : QLatin1Char('/') + x + power;
    if (y.isEmpty())
        return over.isEmpty() ? QString() : QStringLiteral("1") + over;
    return y + over;
}

// One unit per parameter, in the order of FitParameterNames(), because XYFitResultText() reads
// both lists at the same index. A model that gains a parameter needs its unit added here.
std::vector<QString> Units(FitModel model, const QString& y, const QString& x)
{
    switch (model) {
    case FitModel::Linear: return {Per(y, x), y};
    case FitModel::Proportional: return {Per(y, x)};
    case FitModel::Quadratic: return {Per(y, x, QStringLiteral("²")), Per(y, x), y};
    case FitModel::Exponential: return {y, x, y};
    case FitModel::Sine: return {y, Per(QString(), x), QStringLiteral("rad"), y};
    }
    return {};
}

QString Joined(const QString& number, const QString& unit)
{
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

}  // namespace

// Returns -1 when there is no finite point. Squared distances give the same order as real ones
// without a root; x and y weigh equally, so both must be on the same scale. On a tie the earlier
// index wins.
int NearestOnCurve(const std::vector<double>& px, const std::vector<double>& py, double x, double y)
{
    int best = -1;
    double bestDistance = 0.0;
    const std::size_t n = std::min(px.size(), py.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(px[i]) || !std::isfinite(py[i]))
            continue;
        const double d = (px[i] - x) * (px[i] - x) + (py[i] - y) * (py[i] - y);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

std::vector<int> CurveSamples(const std::vector<double>& x, const std::vector<double>& y, double xStep,
                              double yStep)
{
    // With infinite limits no finite point lies beyond an edge, so only the thinning by step
    // remains.
    const double all = std::numeric_limits<double>::infinity();
    return CurveSamples(x, y, CurveWindow{-all, all, xStep, -all, all, yStep});
}

std::vector<int> CurveSamples(const std::vector<double>& x, const std::vector<double>& y, const CurveWindow& window)
{
    // The edges a point lies beyond, one bit each: left, right, below, above.
    const double left = window.xLower - window.xStep, right = window.xUpper + window.xStep;
    const double below = window.yLower - window.yStep, above = window.yUpper + window.yStep;
    // A point can lie beyond two edges, such as left and above (1 | 8 = 9). If two points share a
    // bit, the straight line between them stays outside that edge.
    auto beyond = [&](double px, double py) {
        return (px < left ? 1 : 0) | (px > right ? 2 : 0) | (py < below ? 4 : 0) | (py > above ? 8 : 0);
    };
    std::vector<int> kept;
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    bool haveLast = false;
    double lastX = 0.0, lastY = 0.0;
    int lastBeyond = 0;
    for (int i = 0; i < n; ++i) {
        const double xi = x[std::size_t(i)];
        const double yi = y[std::size_t(i)];
        const bool value = std::isfinite(xi) && std::isfinite(yi);
        if (!value) {
            // The gap itself, and the record before it where it was passed by.
            if (haveLast && !kept.empty() && kept.back() != i - 1)
                kept.push_back(i - 1);
            // One index stands for a whole run of gaps, as haveLast is false after the first; gaps
            // before the first value are left out. Clearing haveLast also makes the next value be
            // kept, so the line starts again exactly there.
            if (haveLast)
                kept.push_back(i);
            haveLast = false;
            continue;
        }
        const bool last = i == n - 1;
        const int here = beyond(xi, yi);
        // Needs the last kept point, this one and the next all beyond the same edge. With left at
        // -1, x values of -5, -8, -9 drop the middle one although it moved; if the next were 4, -8
        // would go on to the step test, so that the line enters the picture at the right slope.
        if (haveLast && !last && (here & lastBeyond) != 0) {
            const double xn = x[std::size_t(i + 1)];
            const double yn = y[std::size_t(i + 1)];
            if (std::isfinite(xn) && std::isfinite(yn) && (here & lastBeyond & beyond(xn, yn)) != 0)
                continue;  // off screen between two points off screen on the same side
        }
        // The distance is measured from the last kept point, not from the previous record, so slow
        // drift adds up until it exceeds a step. The first value after a gap and the final record
        // are kept regardless.
        if (!haveLast || last || std::abs(xi - lastX) > window.xStep
            || std::abs(yi - lastY) > window.yStep) {
            kept.push_back(i);
            lastX = xi;
            lastY = yi;
            lastBeyond = here;
            haveLast = true;
        }
    }
    return kept;
}

// The ends may come in either order and are cut to the records that exist; withoutValue counts
// just the records inside that range.
XYPoints XYPointsBetween(const std::vector<double>& x, const std::vector<double>& y, int first, int last)
{
    XYPoints points;
    if (first > last)
        std::swap(first, last);
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    first = std::max(first, 0);
    last = std::min(last, n - 1);
    std::vector<int> order;
    for (int i = first; i <= last; ++i) {
        if (std::isfinite(x[std::size_t(i)]) && std::isfinite(y[std::size_t(i)]))
            order.push_back(i);
        else
            ++points.withoutValue;
    }
    // Non-finite values had to go first, as NaN has no place in an ordering. The stable sort
    // leaves records with equal x in the order they were taken.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[std::size_t(a)] < x[std::size_t(b)]; });
    for (int i : order) {
        points.x.push_back(x[std::size_t(i)]);
        points.y.push_back(y[std::size_t(i)]);
    }
    return points;
}

QString XYFitResultText(const FitResult& result, const XYPoints& points, const XYSubject& subject, QChar sep)
{
    QStringList lines;
    lines << XYTexts::tr("%1 an %2 über %3, Datensätze %4 bis %5")
                 .arg(FitModelName(result.model), subject.yName, subject.xName)
                 .arg(std::min(subject.first, subject.last) + 1)
                 .arg(std::max(subject.first, subject.last) + 1);
    // A failed fit has no parameters to list, so the text ends with the reason.
    if (!result.ok()) {
        lines << FitFailureSentence(result);
        return lines.join(QLatin1Char('\n'));
    }
    const std::vector<QString> names = FitParameterNames(result.model);
    const std::vector<QString> units = Units(result.model, subject.yUnit, subject.xUnit);
    for (std::size_t i = 0; i < result.parameters.size() && i < names.size(); ++i)
        lines << names[i] + QStringLiteral(" = ") + Joined(EstimateText(result.parameters[i], sep), units[i]);
    // The exponential model counts x from timeOrigin, so its parameters cannot be used without
    // this line.
    if (result.model == FitModel::Exponential)
        lines << XYTexts::tr("%1 gezählt ab %2").arg(subject.xName, Joined(FormatFixed(result.timeOrigin, 3, sep), subject.xUnit));
    QString score = QStringLiteral("RMSE = ") + Joined(FormatFixed(result.rmse, 4, sep), subject.yUnit)
        + QStringLiteral("   N = ") + QString::number(result.count);
    // R² is written for the linear models alone, and there only if the fit supplied one.
    if (IsLinearModel(result.model) && result.rSquared)
        score += QStringLiteral("   R² = ") + FormatFixed(*result.rSquared, 4, sep);
    lines << score;
    if (points.withoutValue > 0)
        lines << XYTexts::tr("Ohne Wert ausgelassen: %1").arg(points.withoutValue);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lumetra
