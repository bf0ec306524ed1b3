#pragma once
// The readings the simulated board produces on one channel.

#include <cstdint>
#include <string>
#include <string_view>

namespace boardsim {

struct ChannelSignal {
    enum class Kind { Const, Sine, Ramp, Seq };
    Kind kind = Kind::Const;
    double value = 0.0;        // Const
    double periodMs = 1000.0;  // Sine, Ramp
    double amplitude = 100.0;  // Sine
    double offset = 128.0;     // Sine
    double min = 0.0;          // Ramp: value at the start of a period
    double max = 255.0;        // Ramp: value at its end
};

// Parses "const:V", "sine[:PERIOD_MS:AMPLITUDE[:OFFSET]]", "ramp[:PERIOD_MS[:MIN:MAX]]"
// or "seq". Returns false with a message on a malformed text.
bool ParseSignal(std::string_view text, ChannelSignal& out, std::string& error);

// The reading at signal time timeMs (milliseconds); `index` counts the readings
// this channel produced before, which is what "seq" returns (mod 256).
std::uint8_t Evaluate(const ChannelSignal& signal, double timeMs, std::uint64_t index);

// Locale-independent number parsing of a whole text.
bool ParseNumber(std::string_view text, double& out);
bool ParseInteger(std::string_view text, long long& out);

}  // namespace boardsim
