/*
 * Turns a run's records into slopes, tangents and areas, working only with records where both x
 * and y are finite. The derivative and the tangent take the same path: the number of points is
 * bounded and made odd, a window of records is laid around one record, and a least-squares line
 * goes through the values found in it. The running integral and the area between two records sum
 * trapezoids instead, each from one record with values to the next. Nothing is kept between calls,
 * and where x and y differ in length the shorter one counts.
 */
#include "series_calculus.h"

#include <gsl/gsl_fit.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumetra {

namespace {

constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

bool HasValue(const std::vector<double>& x, const std::vector<double>& y, std::size_t i)
{
    return std::isfinite(x[i]) && std::isfinite(y[i]);
}

// The records [from, to) of a window of `points` around `index`, kept inside the series.
void WindowAround(int index, int points, int count, int& from, int& to)
{
    const int half = points / 2;
    from = std::max(0, index - half);
    to = std::min(count, from + points);
    // Near the end of the series the start moves back so that the window keeps its size: 5 points
    // around record 9 of 10 give [7, 10) first, then [5, 10). A series shorter than the window is
    // taken whole.
    from = std::max(0, to - points);
}

// A line y = c0 + c1 * x with the variance of its slope in cov11. `used` is set even when `valid`
// stays false, and so is the x range once there are two values.
struct LineFit {
    bool valid = false;
    double c0 = 0.0;
    double c1 = 0.0;
    double cov11 = 0.0;
    int used = 0;
    double xFrom = 0.0;
    double xTo = 0.0;
};

// Least squares over the records of [from, to) with values, in buffers the caller keeps.
LineFit FitWindow(const std::vector<double>& x, const std::vector<double>& y, int from, int to,
                  std::vector<double>& xs, std::vector<double>& ys)
{
    // Clearing keeps the capacity, so a caller going through thousands of records does not
    // allocate for each window.
    xs.clear();
    ys.clear();
    for (int i = from; i < to; ++i) {
        if (HasValue(x, y, static_cast<std::size_t>(i))) {
            xs.push_back(x[static_cast<std::size_t>(i)]);
            ys.push_back(y[static_cast<std::size_t>(i)]);
        }
    }
    LineFit fit;
    fit.used = static_cast<int>(xs.size());
    if (fit.used < 2)
        return fit;
    const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
    fit.xFrom = *lo;
    fit.xTo = *hi;
    // With all x equal the line would be vertical and have no slope; `valid` stays false.
    if (!(*hi > *lo))
        return fit;
    double cov00 = 0.0, cov01 = 0.0, sumsq = 0.0;
    gsl_fit_linear(xs.data(), 1, ys.data(), 1, xs.size(), &fit.c0, &fit.c1, &cov00, &cov01, &fit.cov11, &sumsq);
    fit.valid = std::isfinite(fit.c1);
    // Two points leave no scatter to estimate from; GSL divides by zero there.
    if (fit.used < 3 || !std::isfinite(fit.cov11))
        fit.cov11 = 0.0;
    return fit;
}

}  // namespace

int ClampedFitPoints(int points)
{
    points = std::clamp(points, MinFitPoints, MaxFitPoints);
    // An odd count puts as many records before the middle one as after it. The upper bound is odd
    // itself, so adding one cannot pass it: 50 becomes 51, and 200 is clamped to 51.
    return points % 2 == 0 ? points + 1 : points;
}

std::vector<double> SmoothedDerivative(const std::vector<double>& x, const std::vector<double>& y, int points)
{
    points = ClampedFitPoints(points);
    const int count = static_cast<int>(std::min(x.size(), y.size()));
    std::vector<double> slopes(static_cast<std::size_t>(count), NoValue);
    std::vector<double> xs, ys;
    xs.reserve(static_cast<std::size_t>(points));
    ys.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < count; ++i) {
        // A record without a value keeps its NaN, even where its neighbours would give a line.
        if (!HasValue(x, y, static_cast<std::size_t>(i)))
            continue;
        int from = 0, to = 0;
        WindowAround(i, points, count, from, to);
        const LineFit fit = FitWindow(x, y, from, to, xs, ys);
        if (fit.valid)
            slopes[static_cast<std::size_t>(i)] = fit.c1;
    }
    return slopes;
}

std::vector<double> RunningIntegral(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t count = std::min(x.size(), y.size());
    std::vector<double> sums(count, NoValue);
    double sum = 0.0;
    bool started = false;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!HasValue(x, y, i))
            continue;
        // The first record with a value starts at 0. For x = 0, 1, 2, 3 and y = 2, NaN, 4, 4 the
        // sums are 0, NaN, 6, 10: the strip from x = 0 to 2 bridges the gap.
        if (started)
            sum += 0.5 * (y[i] + y[previous]) * (x[i] - x[previous]);
        started = true;
        previous = i;
        sums[i] = sum;
    }
    return sums;
}

TangentLine TangentAt(const std::vector<double>& x, const std::vector<double>& y, int index, int points)
{
    TangentLine line;
    const int count = static_cast<int>(std::min(x.size(), y.size()));
    if (index < 0 || index >= count || !HasValue(x, y, static_cast<std::size_t>(index)))
        return line;
    int from = 0, to = 0;
    WindowAround(index, ClampedFitPoints(points), count, from, to);
    std::vector<double> xs, ys;
    const LineFit fit = FitWindow(x, y, from, to, xs, ys);
    // Set before the check, so the caller learns how many values there were even when no line came
    // out.
    line.used = fit.used;
    if (!fit.valid)
        return line;
    line.valid = true;
    line.slope = fit.c1;
    line.slopeError = std::sqrt(fit.cov11);
    line.intercept = fit.c0;
    line.x0 = x[static_cast<std::size_t>(index)];
    // The height of the fitted line at the record, which in general is not the measured y.
    line.y0 = fit.c0 + fit.c1 * line.x0;
    line.xFrom = fit.xFrom;
    line.xTo = fit.xTo;
    return line;
}

AreaResult AreaBetween(const std::vector<double>& x, const std::vector<double>& y, int first, int last)
{
    AreaResult result;
    const int count = static_cast<int>(std::min(x.size(), y.size()));
    // Put in record order first, so the sign of the area depends on the way x runs and not on
    // which record was named first.
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 0);
    // For an empty series this gives -1, and the loop below does not run.
    last = std::min(last, count - 1);
    int previous = -1;
    for (int i = first; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!HasValue(x, y, k)) {
            ++result.skipped;
            continue;
        }
        if (previous >= 0) {
            const auto p = static_cast<std::size_t>(previous);
            result.area += 0.5 * (y[k] + y[p]) * (x[k] - x[p]);
        }
        previous = i;
        ++result.used;
    }
    result.valid = result.used >= 2;
    return result;
}

}  // namespace lumetra
