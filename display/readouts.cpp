/*
 * Turns raw readings into display text: channels 1 and 2 follow the chosen unit, 3 and 4 stay in
 * volts, and the title reuses the first two labels.
 */
#include "readouts.h"

#include "number_format.h"

namespace lumetra {

QString VoltText(int raw, double calFactor, QChar sep)
{
    return FormatFixed(raw * calFactor, 2, sep) + QStringLiteral(" V");
}

QString TemperatureText(int raw, double calFactor, Unit unit, QChar sep)
{
    // Volt leaves here with two decimals: at factor 0.005, raw 500 gives 2.50 V, where a unit
    // scaling by 10 gives 25.0°C.
    if (unit == Unit::Volt)
        return VoltText(raw, calFactor, sep);
    return FormatFixed(InUnit(raw * calFactor, unit), 1, sep) + QStringLiteral("°C");
}

ReadoutTexts MakeReadouts(const SampleRecord& record, Unit unit, double calFactor, QChar sep)
{
    ReadoutTexts texts;
    texts.labels[0] = TemperatureText(record.Ch1, calFactor, unit, sep);
    texts.labels[1] = TemperatureText(record.Ch2, calFactor, unit, sep);
    texts.labels[2] = VoltText(record.Ch3, calFactor, sep);
    texts.labels[3] = VoltText(record.Ch4, calFactor, sep);
    texts.applicationTitle = QStringLiteral("    ") + texts.labels[0] + QStringLiteral("    ") + texts.labels[1];
    return texts;
}

}  // namespace lumetra
