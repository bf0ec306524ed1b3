/*
 * Puts several runs on one time axis and compares them there. AlignedSeconds gives a run's record
 * times, which ValueAtTime searches and interpolates between. DifferenceOf walks the records of
 * run A and asks ValueAtTime for B at each of their times, and DifferenceStatsBetween sums up a
 * stretch of that trace. The searches are binary, so keys and trace times must ascend. The
 * remaining functions word captions and warnings for the user.
 */
#include "run_compare.h"

#include "date_text.h"
#include "run_list_text.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

constexpr std::int64_t UsPerMs = 1000;
constexpr std::int64_t UsPerSecond = 1000000;

// ValueAtTime and DifferenceOf pass each record through this test before reading it, so a partial
// reply or a borrowed time does not reach a result. `i` must be a valid index.
bool Usable(const ViewedRun& run, int i, TimeAxis axis)
{
    return run.whole[static_cast<std::size_t>(i)] && HasTimeOn(run, i, axis);
}

class CompareTexts {
    Q_DECLARE_TR_FUNCTIONS(CompareTexts)
};

QString UnitName(Unit unit)
{
    switch (unit) {
    case Unit::Volt: return QStringLiteral("Volt");
    case Unit::Celsius50: return QStringLiteral("50 °C");
    case Unit::Celsius100: return QStringLiteral("100 °C");
    }
    return {};
}

}  // namespace

// Scales the count with the run's own calibration factor; run.unit is not read, which is what lets
// runs taken in different units be subtracted. `channel` must be 0 to ViewChannels - 1, and the
// caller tests whether the reply was whole.
double ValueIn(const ViewedRun& run, int i, int channel, Unit shownUnit)
{
    const SampleRecord& r = run.records[static_cast<std::size_t>(i)];
    const std::uint8_t counts[ViewChannels] = {r.Ch1, r.Ch2, r.Ch3, r.Ch4};
    return InUnit(counts[channel] * run.calFactor, ChannelUnit(shownUnit, channel));
}

std::vector<double> AlignedSeconds(const ViewedRun& run, TimeAxis axis, int offsetRecords)
{
    std::vector<double> keys = AxisSeconds(run, axis);
    // In whole microseconds, as the runs keep their times: a record shifted
    // onto another run's time lies exactly there.
    const std::int64_t shiftUs = offsetRecords * run.plannedIntervalUs;
    if (shiftUs != 0) {
        // Two records at 10 ms are 20000 µs, so a key of 0.03 s becomes 30000 + 20000 = 50000 µs,
        // or 0.05 s. All keys move alike, so their order stays.
        for (double& k : keys)
            k = static_cast<double>(std::llround(k * 1e6) + shiftUs) * 1e-6;
    }
    return keys;
}

bool HasTimeOn(const ViewedRun& run, int i, TimeAxis axis)
{
    return axis == TimeAxis::Planned || MeasuredSeconds(run, i).has_value();
}

std::optional<double> ValueAtTime(const ViewedRun& run, const std::vector<double>& keys, TimeAxis axis,
                                  int channel, Unit shownUnit, double seconds)
{
    if (keys.empty() || keys.size() != run.records.size() || std::isnan(seconds))
        return std::nullopt;
    // Times closer than this are one time (runs keep microseconds).
    constexpr double SameTime = 1e-9;
    // Searching slightly past the time makes a key up to 1 ns later count as reached. With keys 0,
    // 0.01 and 0.02, a time of 0.01 gives after = 2 and i = 1, the record itself and not the one
    // before.
    const auto after = std::upper_bound(keys.begin(), keys.end(), seconds + SameTime);
    if (after == keys.begin())
        return std::nullopt;
    const int i = static_cast<int>(after - keys.begin()) - 1;
    // On a record's own time that record alone decides: if it is not usable the result is empty,
    // even where both neighbours have values.
    if (std::abs(keys[static_cast<std::size_t>(i)] - seconds) <= SameTime)
        return Usable(run, i, axis) ? std::optional<double>(ValueIn(run, i, channel, shownUnit)) : std::nullopt;
    if (after == keys.end())
        return std::nullopt;
    const int j = i + 1;
    if (!Usable(run, i, axis) || !Usable(run, j, axis))
        return std::nullopt;
    const double t0 = keys[static_cast<std::size_t>(i)];
    const double t1 = keys[static_cast<std::size_t>(j)];
    const double v0 = ValueIn(run, i, channel, shownUnit);
    const double v1 = ValueIn(run, j, channel, shownUnit);
    // Key i lies more than SameTime before the time and key j more than that after it, so the
    // divisor is not zero. With 2.0 at 0.01 s and 3.0 at 0.02 s, 0.015 s gives 2.5.
    return v0 + (v1 - v0) * (seconds - t0) / (t1 - t0);
}

// A gives the times and B is interpolated onto them, so swapping the runs can change the points as
// well as the sign. A wrong length of keysB gives an empty trace, through ValueAtTime.
DifferenceTrace DifferenceOf(const ViewedRun& a, const std::vector<double>& keysA, const ViewedRun& b,
                             const std::vector<double>& keysB, TimeAxis axis, int channel, Unit shownUnit)
{
    DifferenceTrace trace;
    if (keysA.size() != a.records.size())
        return trace;
    for (int i = 0; i < a.count(); ++i) {
        if (!Usable(a, i, axis))
            continue;
        const double t = keysA[static_cast<std::size_t>(i)];
        const std::optional<double> vb = ValueAtTime(b, keysB, axis, channel, shownUnit, t);
        if (!vb)
            continue;
        trace.seconds.push_back(t);
        trace.values.push_back(*vb - ValueIn(a, i, channel, shownUnit));
    }
    return trace;
}

DifferenceStats DifferenceStatsBetween(const DifferenceTrace& trace, double from, double to)
{
    DifferenceStats s;
    if (from > to)
        std::swap(from, to);
    const auto first = std::lower_bound(trace.seconds.begin(), trace.seconds.end(), from) - trace.seconds.begin();
    const auto last = std::upper_bound(trace.seconds.begin(), trace.seconds.end(), to) - trace.seconds.begin();
    double sum = 0.0;
    for (auto i = first; i < last; ++i) {
        const double d = trace.values[static_cast<std::size_t>(i)];
        sum += d;
        // The comparison is strict, so among equal magnitudes the earliest point stays; the count
        // test lets the first point in even when its difference is 0.
        if (s.count == 0 || std::abs(d) > std::abs(s.largest)) {
            s.largest = d;
            s.largestAt = trace.seconds[static_cast<std::size_t>(i)];
        }
        ++s.count;
    }
    if (s.count == 0)
        return s;
    s.mean = sum / s.count;
    if (s.count < 2)
        return s;
    // A second pass, as the squares need the finished mean: 0.1, -0.3 and 0.2 have mean 0 and
    // squares adding up to 0.14, so the deviation is the root of 0.14 / 2, about 0.26.
    double squares = 0.0;
    for (auto i = first; i < last; ++i) {
        const double d = trace.values[static_cast<std::size_t>(i)] - s.mean;
        squares += d * d;
    }
    s.deviation = std::sqrt(squares / (s.count - 1));
    return s;
}

// Only whole seconds go out as seconds: 1500000 µs is handed on as 1500 ms, while 250 µs fails
// both tests and is written here.
QString IntervalText(std::int64_t intervalUs)
{
    if (intervalUs >= UsPerSecond && intervalUs % UsPerSecond == 0)
        return KeptRunInterval(0, static_cast<int>(intervalUs / UsPerSecond));
    if (intervalUs % UsPerMs == 0)
        return KeptRunInterval(static_cast<int>(intervalUs / UsPerMs), 0);
    return QStringLiteral("%1 µs").arg(intervalUs);
}

QString RunCaption(const ViewedRun& run)
{
    QStringList parts;
    if (!run.label.name.isEmpty())
        parts << QStringLiteral("\u201E%1\u201C").arg(run.label.name);
    if (run.taken.isValid())
        parts << DateTimeText(run.taken);
    parts << (run.count() == 1 ? CompareTexts::tr("1 Datensatz") : CompareTexts::tr("%1 Datensätze").arg(run.count()));
    parts << IntervalText(run.plannedIntervalUs);
    return parts.join(QStringLiteral(", "));
}

QStringList CompareWarnings(const std::vector<const ViewedRun*>& runs, const QStringList& names)
{
    QStringList warnings;
    if (runs.size() < 2)
        return warnings;
    auto listed = [&](auto text) {
        QStringList items;
        for (std::size_t i = 0; i < runs.size(); ++i)
            items << names.value(int(i)) + QStringLiteral(": ") + text(*runs[i]);
        return items.join(QStringLiteral(", "));
    };
    const bool intervals = std::any_of(runs.begin(), runs.end(), [&](const ViewedRun* r) {
        return r->plannedIntervalUs != runs.front()->plannedIntervalUs;
    });
    if (intervals)
        warnings << CompareTexts::tr("Die Intervalle sind verschieden (%1).")
                        .arg(listed([](const ViewedRun& r) { return IntervalText(r.plannedIntervalUs); }));
    const bool units = std::any_of(runs.begin(), runs.end(),
                                   [&](const ViewedRun* r) { return r->unit != runs.front()->unit; });
    if (units)
        warnings << CompareTexts::tr("Die Einheiten sind verschieden (%1); CH1 und CH2 sind in der Einheit von %2 "
                                     "gezeigt.")
                        .arg(listed([](const ViewedRun& r) { return UnitName(r.unit); }), names.value(0));
    return warnings;
}

}  // namespace lumetra
