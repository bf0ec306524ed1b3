#pragma once
// A run's channels as quantities: each converter channel's converted value
// per record (NaN where the record holds no whole reply), its name and unit
// as the view writes them, and the calculated channels' values over the run.

#include "channel_quantities.h"
#include "formula_channel.h"
#include "viewed_run.h"

#include <QString>

#include <vector>

namespace lumetra {

// "Temperatur", or "CH1".."CH4" when the channel has no name.
QString QuantityName(const RunQuantities& q, const ViewedRun& run, int channel);
// "°C", or the readouts' unit when the channel has none of its own.
QString QuantityUnit(const RunQuantities& q, const ViewedRun& run, int channel);
// Decimals for a converted value: the readouts' for a plain channel, else
// enough for three significant digits of its full scale (0..6).
int QuantityDecimals(const RunQuantities& q, const ViewedRun& run, int channel);

// Record i's converted value of converter channel 0..3; NaN without a whole reply.
double QuantityValue(const RunQuantities& q, const ViewedRun& run, int i, int channel);
std::vector<double> QuantitySeries(const RunQuantities& q, const ViewedRun& run, int channel);

// What formulas over this run read: t on `axisSeconds`, the four converted channels.
FormulaInputs FormulaInputsOf(const RunQuantities& q, const ViewedRun& run, const std::vector<double>& axisSeconds);

// Decimals for a series' values: three significant digits of its largest magnitude (0..6).
int SeriesDecimals(const std::vector<double>& values);

}  // namespace lumetra
