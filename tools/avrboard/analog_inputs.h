#pragma once
// The voltages on A0..A3 of the emulated board, in millivolts, as signals of
// time (the simulated board's signal texts, read as millivolts).

#include "signals.h"

#include <array>
#include <cstdint>

namespace avrboard {

constexpr int AnalogInputs = 4;
constexpr double SupplyMillivolts = 5000.0;

struct AnalogInputs4 {
    std::array<boardsim::ChannelSignal, AnalogInputs> signals{};
};

// Input `pin`'s voltage at emulated time timeNs since the chip started,
// clamped to 0..5000 mV as the pin's protection diodes would hold it.
std::uint32_t MillivoltsAt(const AnalogInputs4& inputs, int pin, std::int64_t timeNs);

}  // namespace avrboard
