#include "demo_pattern.h"

#include <cmath>
#include <cstdint>

namespace lumetra {

namespace {

constexpr int FillFirst = 1;
constexpr int FillLast = 2000;
constexpr std::uint8_t FillValue = 111;
constexpr int PatternLast = 500;

// The pattern is computed in long double with the rounded constant 3.1415 and
// evaluated left to right, so every byte comes out as it always has.
constexpr long double RecordsPerPeriod = 125.0L;
constexpr long double PiApprox = 3.1415L;

long double Angle(long double periods)
{
    return periods * 360.0L * PiApprox / 180.0L;
}

std::uint8_t ToByte(long double value)
{
    // nearbyintl rounds half to even in the default rounding mode.
    return static_cast<std::uint8_t>(static_cast<int>(std::nearbyint(value)));
}

}  // namespace

void FillDemoPattern(ModuleState& state)
{
    for (int i = FillFirst; i <= FillLast; ++i)
        state.Samples[static_cast<std::size_t>(i)] = SampleRecord{FillValue, FillValue, FillValue, FillValue};

    for (int i = 0; i <= PatternLast; ++i) {
        SampleRecord& record = state.Samples[static_cast<std::size_t>(i)];
        const long double periods = static_cast<long double>(i) / RecordsPerPeriod;
        const long double a = Angle(periods);
        record.Ch4 = ToByte(std::sin(a) * 120.0L + 127.0L);
        record.Ch1 = ToByte(std::sin(a + 5.0L) * 100.0L + 127.0L);
        record.Ch3 = ToByte(std::sin(Angle(periods + 15.0L)) * 50.0L + 127.0L);
        record.Ch2 = ToByte(std::sin(Angle(periods + 50.0L)) * 20.0L + 127.0L);
    }
}

}  // namespace lumetra
