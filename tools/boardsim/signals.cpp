/*
 * Turns signal descriptions such as "ramp:500" into a ChannelSignal and computes a channel's
 * reading from it. ParseSignal() splits the text at its colons, reads the parts after the first as
 * numbers and accepts only the counts that fit the kind. Evaluate() keeps no state: the reading
 * follows from the signal, the time and the index alone.
 */
#include "signals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace boardsim {

namespace {

constexpr double Pi = 3.14159265358979323846;

std::vector<std::string_view> SplitColons(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto colon = text.find(':');
        // "sine:500:20" gives "sine", "500" and "20"; an empty text gives one empty part, so the
        // result is never empty. The parts point into text and must not outlive it.
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos)
            return parts;
        text.remove_prefix(colon + 1);
    }
}

std::uint8_t ToReading(double v)
{
    // Rounds, then limits: 63.75 gives 64, 300 gives 255 and -4 gives 0. Without the limits the
    // cast would wrap around.
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

bool ParseNumber(std::string_view text, double& out)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    // The number must fill the whole text, so "12ms" fails. from_chars() also accepts "inf" and
    // "nan", which isfinite() turns away.
    return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(out);
}

bool ParseInteger(std::string_view text, long long& out)
{
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseSignal(std::string_view text, ChannelSignal& out, std::string& error)
{
    const std::vector<std::string_view> parts = SplitColons(text);
    std::vector<double> numbers;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        double v = 0.0;
        // An empty part fails here as well, as in "const:".
        if (!ParseNumber(parts[i], v)) {
            error = "not a number: '" + std::string(parts[i]) + "' in '" + std::string(text) + "'";
            return false;
        }
        numbers.push_back(v);
    }
    const std::string_view kind = parts.front();
    const std::size_t n = numbers.size();
    // Built apart from out, which stays as it was on failure. Values not given keep the defaults
    // of ChannelSignal.
    ChannelSignal s;
    if (kind == "const" && n == 1) {
        s.kind = ChannelSignal::Kind::Const;
        s.value = numbers[0];
    } else if (kind == "sine" && (n == 0 || n == 2 || n == 3)) {
        // A period without an amplitude is refused: "sine:500" has n == 1 and ends as an unknown
        // signal.
        s.kind = ChannelSignal::Kind::Sine;
        if (n >= 2) {
            s.periodMs = numbers[0];
            s.amplitude = numbers[1];
        }
        if (n == 3)
            s.offset = numbers[2];
    } else if (kind == "ramp" && (n == 0 || n == 1 || n == 3)) {
        s.kind = ChannelSignal::Kind::Ramp;
        if (n >= 1)
            s.periodMs = numbers[0];
        if (n == 3) {
            s.min = numbers[1];
            s.max = numbers[2];
        }
    } else if (kind == "seq" && n == 0) {
        s.kind = ChannelSignal::Kind::Seq;
    } else {
        error = "unknown signal '" + std::string(text) + "'";
        return false;
    }
    // Evaluate() divides by the period, so 0 must not get through.
    if ((s.kind == ChannelSignal::Kind::Sine || s.kind == ChannelSignal::Kind::Ramp) && !(s.periodMs > 0.0)) {
        error = "the period must be positive in '" + std::string(text) + "'";
        return false;
    }
    out = s;
    return true;
}

std::uint8_t Evaluate(const ChannelSignal& signal, double timeMs, std::uint64_t index)
{
    switch (signal.kind) {
    case ChannelSignal::Kind::Const:
        return ToReading(signal.value);
    case ChannelSignal::Kind::Sine:
        return ToReading(signal.offset + signal.amplitude * std::sin(2.0 * Pi * timeMs / signal.periodMs));
    case ChannelSignal::Kind::Ramp: {
        // The phase runs from 0 to just under 1, then the ramp falls back to min. With period 1000
        // and range 0 to 255, 2250 ms gives phase 0.25 and reading 64.
        const double phase = std::fmod(timeMs, signal.periodMs) / signal.periodMs;
        return ToReading(signal.min + (signal.max - signal.min) * phase);
    }
    case ChannelSignal::Kind::Seq:
        // Reading 255 is followed by 0 again.
        return static_cast<std::uint8_t>(index % 256);
    }
    return 0;
}

}  // namespace boardsim
