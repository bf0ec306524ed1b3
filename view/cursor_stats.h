#pragma once
// What two cursors on a run tell: the differences from the fixed cursor to
// the moving one, and each channel's minimum, maximum, mean and standard
// deviation over the records between them that hold a whole reply. Values
// in each channel's unit (run_values.h), or in its quantity (value = a·U + b)
// where one is given; indices 0-based.

#include "channel_quantities.h"
#include "run_values.h"

#include <array>
#include <optional>

namespace lumetra {

struct ChannelStats {
    int count = 0;  // records with a whole reply between the cursors
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    // Sample standard deviation (divided by count - 1); empty below two records.
    std::optional<double> deviation;
};

// Over records first..last, both included, in either order.
std::array<ChannelStats, ViewChannels> StatsBetween(const ViewedRun& run, int first, int last);
// The same, each channel in its quantity: a negative a turns its minimum into the maximum.
std::array<ChannelStats, ViewChannels> StatsBetween(const ViewedRun& run, int first, int last,
                                                    const std::array<ChannelQuantity, ViewChannels>& quantities);
// Over the finite values of a series (a calculated channel), records first..last.
ChannelStats SeriesStatsBetween(const std::vector<double>& values, int first, int last);

struct CursorDifference {
    double seconds = 0.0;  // time of `moving` minus that of `fixed` on the axis shown
    // Value at `moving` minus value at `fixed`; empty when either record
    // holds no whole reply.
    std::array<std::optional<double>, ViewChannels> values;
    // values per second; empty also when both cursors stand on one record.
    std::array<std::optional<double>, ViewChannels> slopes;
};

// `axisSeconds` is where the records lie on the time axis shown (AxisSeconds).
CursorDifference DifferenceBetween(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed,
                                   int moving);
// The same in each channel's quantity: differences and slopes scaled by its a.
CursorDifference DifferenceBetween(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed,
                                   int moving, const std::array<ChannelQuantity, ViewChannels>& quantities);

}  // namespace lumetra
