/*
 * Works out the figures for two cursors on a run. The statistics for channels and for calculated
 * series both go through StatsOver, which passes over values that are not finite; the channel
 * version turns records without a whole reply into NaN so that they drop out there. The
 * differences read just the two cursor records. The overloads without quantities forward to the
 * others with an empty set.
 */
#include "cursor_stats.h"

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

bool IsWhole(const ViewedRun& run, int i)
{
    return run.whole[static_cast<std::size_t>(i)];
}

// Minimum, maximum, mean and deviation of value(i) over from..to, passing
// by the records where it is not finite.
template <typename Value>
ChannelStats StatsOver(int from, int to, Value value)
{
    ChannelStats s;
    double sum = 0.0;
    for (int i = from; i <= to; ++i) {
        const double v = value(i);
        if (!std::isfinite(v))
            continue;
        // The first finite value sets both bounds; comparing with the initial 0.0 would give a
        // minimum of 0 for values that are all positive.
        s.minimum = s.count == 0 ? v : std::min(s.minimum, v);
        s.maximum = s.count == 0 ? v : std::max(s.maximum, v);
        sum += v;
        ++s.count;
    }
    if (s.count == 0)
        return s;
    // Rounding of the sum can put the mean of equal values a hair outside them.
    s.mean = std::clamp(sum / s.count, s.minimum, s.maximum);
    if (s.count < 2)
        return s;
    // Second pass about the mean: no cancellation for long, flat runs.
    double squares = 0.0;
    // Calls value(i) a second time for every record, so it has to return the same as in the first
    // pass. For 1, 2 and 3 the mean is 2, the squares add up to 2, and 2 / (3 - 1) gives a
    // deviation of 1.
    for (int i = from; i <= to; ++i) {
        const double v = value(i);
        if (std::isfinite(v))
            squares += (v - s.mean) * (v - s.mean);
    }
    s.deviation = std::sqrt(squares / (s.count - 1));
    return s;
}

}  // namespace

std::array<ChannelStats, ViewChannels> StatsBetween(const ViewedRun& run, int first, int last)
{
    return StatsBetween(run, first, last, {});
}

std::array<ChannelStats, ViewChannels> StatsBetween(const ViewedRun& run, int first, int last,
                                                    const std::array<ChannelQuantity, ViewChannels>& quantities)
{
    std::array<ChannelStats, ViewChannels> stats{};
    if (run.records.empty())
        return stats;
    // Ordered first, then limited to the run: in a run of 10 records, cursors at 12 and 3 give
    // 3..9. The test for an empty run has to come before, as clamp needs an upper bound not below
    // the lower one.
    const int from = std::clamp(std::min(first, last), 0, run.count() - 1);
    const int to = std::clamp(std::max(first, last), 0, run.count() - 1);
    for (int c = 0; c < ViewChannels; ++c) {
        const ChannelQuantity& q = quantities[static_cast<std::size_t>(c)];
        stats[static_cast<std::size_t>(c)] = StatsOver(from, to, [&](int i) {
            return IsWhole(run, i) ? Converted(q, ChannelValue(run, i, c)) : std::nan("");
        });
    }
    return stats;
}

ChannelStats SeriesStatsBetween(const std::vector<double>& values, int first, int last)
{
    if (values.empty())
        return {};
    const int n = static_cast<int>(values.size());
    // The same ordering and limits as for the channels, but against the length of the series.
    const int from = std::clamp(std::min(first, last), 0, n - 1);
    const int to = std::clamp(std::max(first, last), 0, n - 1);
    return StatsOver(from, to, [&](int i) { return values[static_cast<std::size_t>(i)]; });
}

CursorDifference DifferenceBetween(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed,
                                   int moving)
{
    return DifferenceBetween(run, axisSeconds, fixed, moving, {});
}

CursorDifference DifferenceBetween(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed,
                                   int moving, const std::array<ChannelQuantity, ViewChannels>& quantities)
{
    CursorDifference d;
    // Without records, or with an axis that does not match them one to one, the result stays at 0
    // seconds with no values. The two indexes are not limited here, unlike in the statistics, so
    // they have to lie within the run.
    if (run.records.empty() || axisSeconds.size() != run.records.size())
        return d;
    d.seconds = axisSeconds[static_cast<std::size_t>(moving)] - axisSeconds[static_cast<std::size_t>(fixed)];
    // The time difference is set already and stays valid; only values and slopes are left empty.
    if (!IsWhole(run, fixed) || !IsWhole(run, moving))
        return d;
    for (int c = 0; c < ViewChannels; ++c) {
        const ChannelQuantity& q = quantities[static_cast<std::size_t>(c)];
        // The offset b cancels out: with a = 2 and b = 5, going from 1 V to 3 V gives 11 - 7 = 4,
        // which is a times the 2 V.
        const double dv = Converted(q, ChannelValue(run, moving, c)) - Converted(q, ChannelValue(run, fixed, c));
        d.values[static_cast<std::size_t>(c)] = dv;
        // Swapping the cursors turns the sign of both dv and seconds, so the slope stays the same.
        if (d.seconds != 0.0)
            d.slopes[static_cast<std::size_t>(c)] = dv / d.seconds;
    }
    return d;
}

}  // namespace lumetra
