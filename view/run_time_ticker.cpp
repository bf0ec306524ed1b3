/*
 * Hands the plot the ticks and labels chosen for the shown range, ignoring the locale, format and
 * precision arguments and emptying a sub-tick list if given.
 */
#include "run_time_ticker.h"

namespace lumetra {

void RunTimeTicker::generate(const QCPRange& range, const QLocale&, QChar, int, QVector<double>& ticks,
                             QVector<double>* subTicks, QVector<QString>* tickLabels)
{
    const TimeTicks chosen = ChooseTimeTicks(range.lower, range.upper, MaxTicks, sep_);
    ticks = QVector<double>(chosen.seconds.begin(), chosen.seconds.end());
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        *tickLabels = chosen.labels.toVector();
}

}  // namespace lumetra
