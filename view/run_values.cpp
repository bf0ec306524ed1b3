#include "run_values.h"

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
    return static_cast<double>((static_cast<std::int64_t>(i) + 1) * run.plannedIntervalUs) * SecondsPerUs;
}

double MeasuredSeconds(const ViewedRun& run, int i)
{
    if (run.measuredUs.size() != run.records.size())
        return PlannedSeconds(run, i);
    return static_cast<double>(run.measuredUs[static_cast<std::size_t>(i)]) * SecondsPerUs;
}

double RunSeconds(const ViewedRun& run)
{
    return run.records.empty() ? 0.0 : PlannedSeconds(run, run.count() - 1);
}

int NearestRecord(const ViewedRun& run, double seconds)
{
    if (run.records.empty() || run.plannedIntervalUs <= 0)
        return -1;
    if (!std::isfinite(seconds))
        return seconds > 0 ? run.count() - 1 : 0;
    const double intervals = seconds / (static_cast<double>(run.plannedIntervalUs) * SecondsPerUs);
    const double index = std::floor(intervals + 0.5) - 1.0;
    return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(run.count() - 1)));
}

}  // namespace lumetra
