/*
 * Presents a run's channels as named quantities with unit, decimals and converted values, falling
 * back to the plain channel's name and unit where none is set. QuantityValue converts one reading,
 * QuantitySeries does so for a whole run, and FormulaInputsOf bundles these series with times and
 * constants for a formula.
 */
#include "run_quantities.h"

#include "run_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumetra {

namespace {

const ChannelQuantity& Quantity(const RunQuantities& q, int channel)
{
    return q.channels[static_cast<std::size_t>(channel)];
}

int DecimalsForMagnitude(double largest)
{
    if (!(largest > 0.0) || !std::isfinite(largest))
        return 2;
    // Aims at three significant digits: 5.1 has one digit before the point and gets 2 decimals,
    // 250 gets 0, and 0.05 counts as -1 digits and gets 4.
    const int digitsBeforePoint = static_cast<int>(std::floor(std::log10(largest))) + 1;
    return std::clamp(3 - digitsBeforePoint, 0, 6);
}

}  // namespace

QString QuantityName(const RunQuantities& q, const ViewedRun&, int channel)
{
    const QString& name = Quantity(q, channel).name;
    return name.isEmpty() ? QStringLiteral("CH%1").arg(channel + 1) : name;
}

QString QuantityUnit(const RunQuantities& q, const ViewedRun& run, int channel)
{
    const QString& unit = Quantity(q, channel).unit;
    return unit.isEmpty() ? UnitSymbol(ChannelUnit(run.unit, channel)) : unit;
}

int QuantityDecimals(const RunQuantities& q, const ViewedRun& run, int channel)
{
    const ChannelQuantity& c = Quantity(q, channel);
    if (c.a == 1.0 && c.b == 0.0)
        return UnitDecimals(ChannelUnit(run.unit, channel));
    // The conversion is linear, so the largest magnitude lies at an end of the range: a = 100, b =
    // -50 and a full scale of 5 give -50 and 450, hence 0 decimals.
    const double full = FullScale(run, channel);
    return DecimalsForMagnitude(std::max(std::abs(Converted(c, 0.0)), std::abs(Converted(c, full))));
}

double QuantityValue(const RunQuantities& q, const ViewedRun& run, int i, int channel)
{
    if (!run.whole[static_cast<std::size_t>(i)])
        return std::numeric_limits<double>::quiet_NaN();
    return Converted(Quantity(q, channel), ChannelValue(run, i, channel));
}

std::vector<double> QuantitySeries(const RunQuantities& q, const ViewedRun& run, int channel)
{
    // Incomplete replies keep their place as NaN, so an index means the same record here and in
    // run.records.
    std::vector<double> values(static_cast<std::size_t>(run.count()));
    for (int i = 0; i < run.count(); ++i)
        values[static_cast<std::size_t>(i)] = QuantityValue(q, run, i, channel);
    return values;
}

FormulaInputs FormulaInputsOf(const RunQuantities& q, const ViewedRun& run, const std::vector<double>& axisSeconds)
{
    FormulaInputs inputs;
    inputs.t = axisSeconds;
    for (int c = 0; c < ConvertedChannels; ++c)
        inputs.channels[static_cast<std::size_t>(c)] = QuantitySeries(q, run, c);
    inputs.constants = q.constants;
    return inputs;
}

int SeriesDecimals(const std::vector<double>& values)
{
    // A series without any finite value leaves this at 0 and gets 2 decimals.
    double largest = 0.0;
    for (double v : values)
        if (std::isfinite(v))
            largest = std::max(largest, std::abs(v));
    return DecimalsForMagnitude(largest);
}

}  // namespace lumetra
