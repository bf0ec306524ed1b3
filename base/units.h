#pragma once
// The unit of the readouts, chosen in the "&Unit" menu. Channels 1 and 2 of the
// readouts (channel 1 only in the data file) follow the temperature scales.

namespace lumetra {

enum class Unit { Volt, Celsius50, Celsius100 };

// Degrees Celsius per volt on the temperature scales.
constexpr double Celsius50PerVolt = 10.0;
constexpr double Celsius100PerVolt = 20.0;

// A calibrated voltage in `unit`: unchanged in volts, degrees Celsius on the
// temperature scales. Readouts and the data file scale through this alone.
constexpr double InUnit(double volts, Unit unit)
{
    switch (unit) {
    case Unit::Celsius50: return volts * Celsius50PerVolt;
    case Unit::Celsius100: return volts * Celsius100PerVolt;
    case Unit::Volt: break;
    }
    return volts;
}

}  // namespace lumetra
