#pragma once
// What the run view's axes of converted and calculated series show: a
// series' title with its unit, and the range of its finite values with a
// margin around them.

#include <qcustomplot.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumetra {

inline QString TitleWithUnit(const QString& name, const QString& unit)
{
    return unit.isEmpty() ? name : name + QStringLiteral(" [") + unit + QLatin1Char(']');
}

// The finite values' range, widened by `share` of it on each side; a flat
// or empty series gets `flatMargin` instead.
inline QCPRange PaddedSpan(const std::vector<double>& values, double share, double flatMargin)
{
    double lo = 0.0, hi = 0.0;
    bool any = false;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    const double margin = hi > lo ? share * (hi - lo) : flatMargin;
    return QCPRange(lo - margin, hi + margin);
}

}  // namespace lumetra
