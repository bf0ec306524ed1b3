#include "clock_text.h"

#include <QDateTime>

#include <cmath>

namespace lumetra {

namespace {

constexpr long long MsPerDay = 86400000;

QString TwoDigits(long long n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString ClockText(long long seconds)
{
    if (seconds < 0)
        seconds = 0;
    const long long h = seconds / 3600;
    const long long m = (seconds - 3600 * h) / 60;
    const long long s = seconds - 3600 * h - 60 * m;
    return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

QString TimeOfDayText(double days)
{
    if (!(days > 0.0) || !std::isfinite(days))
        return ClockText(0);
    // Whole milliseconds first, so that 65 s stored as a fraction of a day
    // does not show as 64; then the completed seconds of that day.
    const double fraction = days - std::floor(days);
    const long long ms = std::llround(fraction * MsPerDay) % MsPerDay;
    return ClockText(ms / 1000);
}

double NowInDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 localMs = now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
    return static_cast<double>(localMs) / MsPerDay;
}

}  // namespace lumetra
