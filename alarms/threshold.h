#pragma once
// The HI and LO thresholds typed by the user.

#include "outcome.h"

#include <QChar>
#include <QString>

namespace lumetra {

// Blanks around are ignored; an optional sign, digits, one decimal point (the
// regional separator or '.'), an optional exponent. Nothing else: no "nan",
// "inf" or hexadecimal.
Parsed<double> ParseThreshold(const QString& text, QChar sep);

// The error text for a rejected entry: the text in double quotes + " is an invalid float".
QString InvalidFloatMessage(const QString& text);

}  // namespace lumetra
