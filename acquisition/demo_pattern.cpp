/*
 * Produces the demonstration signal in two forms: a block of sample records written once by
 * FillDemoPattern, and a single live value computed for a monitor position. Both take their angle
 * from DemoAngle, so they share period and rounding.
 */
#include "demo_pattern.h"

#include <cmath>
#include <cstdint>

namespace lumetra {

namespace {

constexpr int FillFirst = 1;
constexpr int FillLast = 2000;
constexpr std::uint8_t FillValue = 111;
constexpr int PatternLast = 500;

constexpr long double PiApprox = 3.1415L;

std::uint8_t ToByte(long double value)
{
    // nearbyintl rounds half to even in the default rounding mode.
    return static_cast<std::uint8_t>(static_cast<int>(std::nearbyint(value)));
}

}  // namespace

long double DemoAngle(long double periods)
{
    return periods * 360.0L * PiApprox / 180.0L;
}

int SimulatedChannel1(int x)
{
    const long double angle = DemoAngle(static_cast<long double>(x) / DemoRecordsPerPeriod);
    // Swings 60 around 127, so 67..187; x = 0 gives 127. There is no phase shift here, unlike
    // channel 1 of the stored pattern.
    return static_cast<int>(std::nearbyint(std::sin(angle) * 60 + 127));
}

void SimulateLiveChannel1(ModuleState& state, int x)
{
    state.Samples[0].Ch1 = static_cast<std::uint8_t>(SimulatedChannel1(x));
}

void FillDemoPattern(ModuleState& state)
{
    // The flat fill must come first: the sine loop then overwrites records 1..500 and leaves 111
    // in 501..2000. Record 0 is set by the sine loop alone.
    for (int i = FillFirst; i <= FillLast; ++i)
        state.Samples[static_cast<std::size_t>(i)] = SampleRecord{FillValue, FillValue, FillValue, FillValue};

    for (int i = 0; i <= PatternLast; ++i) {
        SampleRecord& record = state.Samples[static_cast<std::size_t>(i)];
        const long double periods = static_cast<long double>(i) / DemoRecordsPerPeriod;
        const long double a = DemoAngle(periods);
        record.Ch4 = ToByte(std::sin(a) * 120.0L + 127.0L);
        record.Ch1 = ToByte(std::sin(a + 5.0L) * 100.0L + 127.0L);
        // Fifteen whole periods would be no shift with exact pi; with 3.1415 the angle added is
        // 94.245 rad, about 0.003 short of 15 turns.
        record.Ch3 = ToByte(std::sin(DemoAngle(periods + 15.0L)) * 50.0L + 127.0L);
        record.Ch2 = ToByte(std::sin(DemoAngle(periods + 50.0L)) * 20.0L + 127.0L);
    }
}

int NextMonitorX(int monitorX)
{
    const int next = monitorX + MonitorStep;
    // From 0 the trace reaches 372, which still fits; the next step would be 378 and wraps to 0.
    return next > MonitorTraceWidth ? 0 : next;
}

int StepMonitorTrace(ModuleState& state)
{
    state.MonitorX = NextMonitorX(state.MonitorX);
    return state.MonitorX;
}

}  // namespace lumetra
