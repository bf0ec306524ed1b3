/*
 * Splits seconds by whole division and pads each part to two digits, leaving longer hours uncut.
 */
#include "clock_format.h"

namespace lumetra {

namespace {

QString TwoDigits(long long n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString ClockText(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    // 3725 gives h 1, m 125 / 60 = 2 and s 5: 01:02:05.
    const long long h = seconds / 3600;
    const long long m = (seconds - 3600 * h) / 60;
    const long long s = seconds - 3600 * h - 60 * m;
    return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

}  // namespace lumetra
