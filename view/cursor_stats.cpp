#include "cursor_stats.h"

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

bool IsWhole(const ViewedRun& run, int i)
{
    return run.whole[static_cast<std::size_t>(i)];
}

}  // namespace

std::array<ChannelStats, ViewChannels> StatsBetween(const ViewedRun& run, int first, int last)
{
    std::array<ChannelStats, ViewChannels> stats{};
    if (run.records.empty())
        return stats;
    const int from = std::clamp(std::min(first, last), 0, run.count() - 1);
    const int to = std::clamp(std::max(first, last), 0, run.count() - 1);

    for (int c = 0; c < ViewChannels; ++c) {
        ChannelStats& s = stats[static_cast<std::size_t>(c)];
        double sum = 0.0;
        for (int i = from; i <= to; ++i) {
            if (!IsWhole(run, i))
                continue;
            const double v = ChannelValue(run, i, c);
            s.minimum = s.count == 0 ? v : std::min(s.minimum, v);
            s.maximum = s.count == 0 ? v : std::max(s.maximum, v);
            sum += v;
            ++s.count;
        }
        if (s.count == 0)
            continue;
        // Rounding of the sum can put the mean of equal values a hair outside them.
        s.mean = std::clamp(sum / s.count, s.minimum, s.maximum);
        if (s.count < 2)
            continue;
        // Second pass about the mean: no cancellation for long, flat runs.
        double squares = 0.0;
        for (int i = from; i <= to; ++i) {
            if (IsWhole(run, i)) {
                const double d = ChannelValue(run, i, c) - s.mean;
                squares += d * d;
            }
        }
        s.deviation = std::sqrt(squares / (s.count - 1));
    }
    return stats;
}

CursorDifference DifferenceBetween(const ViewedRun& run, const std::vector<double>& axisSeconds, int fixed,
                                   int moving)
{
    CursorDifference d;
    if (run.records.empty() || axisSeconds.size() != run.records.size())
        return d;
    d.seconds = axisSeconds[static_cast<std::size_t>(moving)] - axisSeconds[static_cast<std::size_t>(fixed)];
    if (!IsWhole(run, fixed) || !IsWhole(run, moving))
        return d;
    for (int c = 0; c < ViewChannels; ++c) {
        const double dv = ChannelValue(run, moving, c) - ChannelValue(run, fixed, c);
        d.values[static_cast<std::size_t>(c)] = dv;
        if (d.seconds != 0.0)
            d.slopes[static_cast<std::size_t>(c)] = dv / d.seconds;
    }
    return d;
}

}  // namespace lumetra
