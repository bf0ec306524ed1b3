#pragma once
// Ticks on a time axis as a person would choose them: seconds for a short
// span, minutes from five minutes on, hours from five hours on, steps of 1,
// 2, 2.5 or 5 (and 3, 15 or 30 minutes, 3, 6 or 12 hours), labels with just
// the decimals the step needs. Widget-free; the view's axis ticker shows them.

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

namespace lumetra {

enum class TimeScale { Seconds, Minutes, Hours };

struct TimeTicks {
    TimeScale scale = TimeScale::Seconds;
    double stepSeconds = 1.0;
    std::vector<double> seconds;  // tick positions, ascending, inside the span
    QStringList labels;           // one per tick, in `scale`'s unit
    QString axisTitle;            // "Zeit [s]", "Zeit [min]" or "Zeit [h]"
};

// The scale a span of `seconds` is shown in.
TimeScale ScaleForSpan(double seconds);
// Seconds in one unit of `scale` (1, 60, 3600) and the unit's symbol ("s", "min", "h").
double ScaleSeconds(TimeScale scale);
QString ScaleSymbol(TimeScale scale);

// The ticks of the smallest round step that puts at most maxTicks (at least
// 2) ticks between `from` and `to` seconds, labelled with the decimal
// separator `sep`. The steps grow by at most a factor of two, so there are
// never fewer than maxTicks / 2 (rounded down): 4 to 8 ticks for 8.
TimeTicks ChooseTimeTicks(double from, double to, int maxTicks, QChar sep);

}  // namespace lumetra
