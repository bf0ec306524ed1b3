// The HI/LO threshold parser on any text. The first byte picks the decimal
// separator ('.' or ','), the rest is the typed text (UTF-8). An accepted
// threshold is finite, and without an exponent it is no bigger than its digits
// before the separator allow.
#include "threshold.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QChar sep = (data[0] & 1) ? QLatin1Char(',') : QLatin1Char('.');
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const lumetra::Parsed<double> parsed = lumetra::ParseThreshold(text, sep);
    if (!parsed)
        return 0;
    const double value = parsed.value();
    if (!std::isfinite(value))
        std::abort();
    int integerDigits = 0;
    bool exponent = false;
    bool pointSeen = false;
    for (QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            exponent = true;
        else if (c == sep || c == QLatin1Char('.'))
            pointSeen = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && !pointSeen && !exponent)
            ++integerDigits;
        else if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char(' ')
                 && c != QLatin1Char('\t'))
            std::abort();  // accepted a character the grammar does not have
    }
    if (!exponent && integerDigits < 300 && std::fabs(value) > std::pow(10.0, integerDigits))
        std::abort();
    return 0;
}
