#pragma once
// Conversion of raw readings for the four large readouts and the application title.

#include "module_state.h"
#include "units.h"

#include <QChar>
#include <QString>

#include <array>

namespace lumetra {

// r x factor, 2 decimals, followed by " V".
QString VoltText(int raw, double calFactor, QChar sep);
// r x factor x 10 or 20, 1 decimal, followed by "°C".
QString TemperatureText(int raw, double calFactor, Unit unit, QChar sep);

struct ReadoutTexts {
    std::array<QString, 4> labels;  // Label1, Label2, Label4, Label5
    QString applicationTitle;       // four blanks, channel 1, four blanks, channel 2
};

ReadoutTexts MakeReadouts(const SampleRecord& record, Unit unit, double calFactor, QChar sep);

}  // namespace lumetra
