/*
 * Formats with a point first and swaps in the wanted separator last, so the sign check sees one
 * form only.
 */
#include "number_format.h"

#include <QLocale>

namespace lumetra {

QString FormatFixed(double value, int decimals, QChar decimalSeparator)
{
    QString text = QString::number(value, 'f', decimals);
    // True when all but sign and point are zeros: "-0.00" has 3 zeros, and 3 + 2 is its length.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) + 2 == text.size())
        text.remove(0, 1);  // no "-0.00"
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
