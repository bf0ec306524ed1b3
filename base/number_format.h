#pragma once
// Number texts of the program: fixed-point with a given count of decimals, no
// thousands separator, and the decimal separator found at start passed in (so
// nothing depends on the C library's locale). Shared by every subsystem.

#include <QChar>
#include <QString>

namespace lumetra {

// value rounded to `decimals` places, e.g. FormatFixed(2.5152, 2, ',') == "2,52".
QString FormatFixed(double value, int decimals, QChar decimalSeparator);

// The decimal separator of the system's regional settings (read once at start).
QChar SystemDecimalSeparator();

}  // namespace lumetra
