/*
 * Evaluates an input's signal at an emulated time in milliseconds and turns the result into whole
 * millivolts, clamped to the supply before it is rounded and made unsigned.
 */
#include "analog_inputs.h"

#include <algorithm>
#include <cmath>

namespace avrboard {

namespace {

constexpr double Pi = 3.14159265358979323846;

double Value(const boardsim::ChannelSignal& s, double timeMs)
{
    using Kind = boardsim::ChannelSignal::Kind;
    switch (s.kind) {
    case Kind::Const:
        return s.value;
    case Kind::Sine:
        return s.offset + s.amplitude * std::sin(2.0 * Pi * timeMs / s.periodMs);
    case Kind::Ramp:
        // With min 0, max 5000 and a 1000 ms period, time 1250 ms is 250 ms into the ramp: 1250
        // mV.
        return s.min + (s.max - s.min) * (std::fmod(timeMs, s.periodMs) / s.periodMs);
    case Kind::Seq:
        break;
    }
    return 0.0;
}

}  // namespace

std::uint32_t MillivoltsAt(const AnalogInputs4& inputs, int pin, std::int64_t timeNs)
{
    const double mv = Value(inputs.signals[static_cast<std::size_t>(pin)], double(timeNs) / 1e6);
    return static_cast<std::uint32_t>(std::lround(std::clamp(mv, 0.0, SupplyMillivolts)));
}

}  // namespace avrboard
