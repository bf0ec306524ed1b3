/*
 * Formats numbers with a chosen decimal separator and looks up the system's own.
 */
#include "number_format.h"

#include <QLocale>

#include <algorithm>

namespace lumetra {

QString FormatFixed(double value, int decimals, QChar decimalSeparator)
{
    QString text = QString::number(value, 'f', decimals);
    // No "-0.00" (nor "-0"); "-1" keeps its sign.
    const bool zero = std::all_of(text.cbegin() + (text.isEmpty() ? 0 : 1), text.cend(),
                                  [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    // -0.004 at two decimals gives "-0.00" and loses its sign; this runs while the separator is
    // still '.', which the zero test expects.
    if (text.startsWith(QLatin1Char('-')) && zero)
        text.remove(0, 1);
    if (decimalSeparator != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

QChar SystemDecimalSeparator()
{
    const QString sep = QLocale::system().decimalPoint();
    return sep.isEmpty() ? QLatin1Char('.') : sep.at(0);
}

}  // namespace lumetra
