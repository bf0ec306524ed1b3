#pragma once
// Calculus over a run's records: a smoothed derivative, a running integral,
// the tangent at one record and the area between two. A series is one value
// per record in record order; NaN stands for "no value" (a record without a
// whole reply, or a formula with no result there) and is skipped, never
// counted as a number. `x` is what the values are taken against: the time in
// seconds, or in XY another channel.

#include <cstddef>
#include <vector>

namespace lumetra {

// Records the derivative and tangent fit a line through: odd, 3..MaxFitPoints.
constexpr int MinFitPoints = 3;
constexpr int MaxFitPoints = 51;
int ClampedFitPoints(int points);

// dy/dx at each record from a least-squares line through the `points`
// records around it (the window moved inwards at the ends); NaN where the
// record has no value or fewer than two values with distinct x lie in the window.
std::vector<double> SmoothedDerivative(const std::vector<double>& x, const std::vector<double>& y, int points);

// ∫y dx from the first record with a value up to each record, trapezoidal
// over the records with values (a record without one is NaN and bridged).
std::vector<double> RunningIntegral(const std::vector<double>& x, const std::vector<double>& y);

struct TangentLine {
    bool valid = false;
    double slope = 0.0;        // dy/dx
    double slopeError = 0.0;   // its standard error; 0 from two points
    double intercept = 0.0;    // y at x = 0
    double x0 = 0.0;           // the record it touches
    double y0 = 0.0;           // the line's value there
    double xFrom = 0.0;        // the x range of the points fitted
    double xTo = 0.0;
    int used = 0;              // records with values fitted
};

// The least-squares line through the `points` records around `index`.
TangentLine TangentAt(const std::vector<double>& x, const std::vector<double>& y, int index, int points);

struct AreaResult {
    bool valid = false;
    double area = 0.0;  // ∫y dx along the records, trapezoidal (signed)
    int used = 0;       // records with values between the two, both included
    int skipped = 0;    // records between them without a value
};

// Between records `first` and `last`, both included, in either order.
AreaResult AreaBetween(const std::vector<double>& x, const std::vector<double>& y, int first, int last);

}  // namespace lumetra
