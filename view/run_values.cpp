/*
 * Turns a run's raw counts and record times into the numbers on screen. A value is its count times
 * calFactor, converted by InUnit to the channel's own unit. MeasuredSeconds falls back on
 * PlannedSeconds, and AxisSeconds builds from both the ascending list that NearestRecord searches.
 */
#include "run_values.h"

#include <limits>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {
constexpr double SecondsPerUs = 1e-6;
constexpr int FullScaleCount = 255;
}  // namespace

Unit ChannelUnit(Unit runUnit, int channel)
{
    return channel < 2 ? runUnit : Unit::Volt;
}

QString UnitSymbol(Unit unit)
{
    return unit == Unit::Volt ? QStringLiteral("V") : QStringLiteral("°C");
}

int UnitDecimals(Unit unit)
{
    return unit == Unit::Volt ? 2 : 1;
}

double ChannelValue(const ViewedRun& run, int i, int channel)
{
    const SampleRecord& r = run.records[static_cast<std::size_t>(i)];
    const std::uint8_t counts[ViewChannels] = {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
    return InUnit(counts[channel] * run.calFactor, ChannelUnit(run.unit, channel));
}

double FullScale(const ViewedRun& run, int channel)
{
    return InUnit(FullScaleCount * run.calFactor, ChannelUnit(run.unit, channel));
}

double PlannedSeconds(const ViewedRun& run, int i)
{
    // Index 0 lies one interval after REC: 0.01 s at 10000 µs. With triggerRecord 5, index 4 lies
    // at 0 and index 0 at -0.04 s. The cast keeps the product in 64 bits.
    return static_cast<double>((static_cast<std::int64_t>(i) + 1 - run.triggerRecord) * run.plannedIntervalUs) *
           SecondsPerUs;
}

std::optional<double> MeasuredSeconds(const ViewedRun& run, int i)
{
    if (!KeptSendTimes(run))
        return PlannedSeconds(run, i);
    // A negative entry marks a period that sent no command.
    const std::int64_t us = run.measuredUs[static_cast<std::size_t>(i)];
    if (us < 0)
        return std::nullopt;
    std::int64_t origin = 0;
    // triggerRecord counts from 1, and 0 means no trigger, hence the index one lower.
    if (run.triggerRecord > 0) {
        // From the trigger record's command; without its time, as planned.
        origin = run.measuredUs[static_cast<std::size_t>(run.triggerRecord - 1)];
        if (origin < 0)
            return PlannedSeconds(run, i);
    }
    return static_cast<double>(us - origin) * SecondsPerUs;
}

bool KeptSendTimes(const ViewedRun& run)
{
    return !run.records.empty() && run.measuredUs.size() == run.records.size();
}

std::vector<double> AxisSeconds(const ViewedRun& run, TimeAxis axis)
{
    std::vector<double> seconds(run.records.size());
    // From REC on, or from before the trigger for records taken while it waited.
    double least = run.triggerRecord > 0 ? -std::numeric_limits<double>::infinity() : 0.0;
    for (int i = 0; i < run.count(); ++i) {
        const double planned = PlannedSeconds(run, i);
        // `least` carries the latest time so far: 0.01, 0.03, 0.02 become 0.01, 0.03, 0.03.
        const double t = axis == TimeAxis::Measured ? MeasuredSeconds(run, i).value_or(planned) : planned;
        // A journal that went wrong could hold times out of order; the axis never goes back.
        least = std::max(least, t);
        seconds[static_cast<std::size_t>(i)] = least;
    }
    return seconds;
}

int NearestRecord(const std::vector<double>& axisSeconds, double seconds)
{
    if (axisSeconds.empty())
        return -1;
    const int last = static_cast<int>(axisSeconds.size()) - 1;
    // NaN has no place in the search order, so it gets the first record.
    if (std::isnan(seconds))
        return 0;
    const auto after = std::lower_bound(axisSeconds.begin(), axisSeconds.end(), seconds);
    if (after == axisSeconds.begin())
        return 0;
    if (after == axisSeconds.end())
        return last;
    // Both neighbours exist here. On an axis 1, 2, 3 the time 1.5 gives index 1.
    const auto before = after - 1;
    // Halfway: the later one.
    const bool later = (*after - seconds) <= (seconds - *before);
    return static_cast<int>((later ? after : before) - axisSeconds.begin());
}

}  // namespace lumetra
