#pragma once
// One series against another (XY): the record a pointer stands nearest to
// along the curve, the points between two cursors' records for a fit over x,
// and the fit's result as text in the axes' units. Widget-free; records in
// their order, NaN for "no value".

#include "curve_fit.h"

#include <QChar>
#include <QString>

#include <vector>

namespace lumetra {

// The record whose point (px[i], py[i]), in pixels, lies nearest to (x, y);
// points without a value are passed by. -1 when none has one.
int NearestOnCurve(const std::vector<double>& px, const std::vector<double>& py, double x, double y);

// The records a curve needs drawn at a zoom: each one that lies further than
// `xStep` or `yStep` (axis units, about a pixel) from the last one kept, the
// first and the last, and around a record without a value the ones on either
// side, so the curve keeps its shape and its gaps with far fewer points.
std::vector<int> CurveSamples(const std::vector<double>& x, const std::vector<double>& y, double xStep,
                              double yStep);

// What of the plane a curve is drawn on: the axes' ranges and about a pixel in each.
struct CurveWindow {
    double xLower = 0.0, xUpper = 0.0, xStep = 0.0;
    double yLower = 0.0, yUpper = 0.0, yStep = 0.0;
};
// The same, and of the records off screen only those that draw a line into
// it: a record beyond one edge (a pixel's margin) goes where the record kept
// before it and the next one lie beyond that edge too, since no line between
// such points can cross into the window.
std::vector<int> CurveSamples(const std::vector<double>& x, const std::vector<double>& y, const CurveWindow& window);

struct XYPoints {
    std::vector<double> x;  // ascending, for the fit
    std::vector<double> y;
    int withoutValue = 0;   // records in the range with no x or no y
};

// Records first..last (both included, either order) with both values, ordered by x.
XYPoints XYPointsBetween(const std::vector<double>& x, const std::vector<double>& y, int first, int last);

struct XYSubject {
    QString xName;  // "U"
    QString xUnit;  // "V"
    QString yName;  // "I"
    QString yUnit;  // "mA"
    int first = 0;  // the records, 0-based
    int last = 0;
};

// The fit's heading, one line per parameter with its unit in the axes'
// units, RMSE, N (and R² for the models linear in their parameters), and
// the records left out; a failed fit gives its heading and why.
QString XYFitResultText(const FitResult& result, const XYPoints& points, const XYSubject& subject, QChar sep);

}  // namespace lumetra
