#pragma once
// Ticks on a time axis as a person would choose them: seconds for a short
// span, minutes from five minutes on, hours from five hours on, steps of 1,
// 2 or 5 (and 15 or 30 minutes, 3, 6 or 12 hours), labels with just the
// decimals the step needs. Widget-free; the view's axis ticker shows them.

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

// About maxTicks (at least 2) ticks between `from` and `to` seconds, with
// the decimal separator `sep`: never fewer than two, and more than maxTicks
// (up to twice as many) only where the round step that fits leaves one alone.
TimeTicks ChooseTimeTicks(double from, double to, int maxTicks, QChar sep);

}  // namespace lumetra
