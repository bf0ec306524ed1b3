/*
 * Turns date-times in days and a run's counters into the texts of the two run clocks.
 * StartRunClocks stores the start; UpdateRunClocks then subtracts it from the current time in fast
 * mode, or goes by the slow tick count. FinishedRunClocks needs no clock memory and works from the
 * run alone.
 */
#include "clock_text.h"

#include <QDateTime>

#include <cmath>

namespace lumetra {

namespace {

constexpr long long MsPerDay = 86400000;

}  // namespace

QString TimeOfDayText(double days)
{
    // Written as a negated comparison so that NaN ends up here too.
    if (!(days > 0.0) || !std::isfinite(days))
        return ClockText(0);
    // Whole milliseconds first, so that 65 s stored as a fraction of a day
    // does not show as 64; then the completed seconds of that day.
    const double fraction = days - std::floor(days);
    // A fraction just below 1 can round up to 86400000; the modulo turns that into midnight
    // instead of 24:00:00.
    const long long ms = std::llround(fraction * MsPerDay) % MsPerDay;
    return ClockText(ms / 1000);
}

double NowInDays()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 localMs = now.toMSecsSinceEpoch() + qint64(now.offsetFromUtc()) * 1000;
    return static_cast<double>(localMs) / MsPerDay;
}

void StartRunClocks(RunClocks& clocks, double nowDays)
{
    clocks.StartTime = nowDays;
}

RunClockTexts UpdateRunClocks(RunClocks& clocks, const ModuleState& state, double nowDays)
{
    RunClockTexts texts;
    // Past RunDuration the remainder turns negative and shows as zero.
    if (!state.interval.SlowMode) {
        clocks.ElapsedTime = nowDays - clocks.StartTime;
        texts.elapsed = TimeOfDayText(clocks.ElapsedTime);
        texts.remaining = TimeOfDayText(state.interval.RunDuration - clocks.ElapsedTime);
    } else if (state.SlowTickCount != clocks.LastShownTick) {
        clocks.LastShownTick = state.SlowTickCount;
        texts.elapsed = ClockText(state.SlowTickCount);
        clocks.RemainingSeconds = static_cast<int>(std::trunc(state.interval.TotalSeconds - state.SlowTickCount));
        texts.remaining = ClockText(clocks.RemainingSeconds);
    }
    return texts;
}

RunClockTexts FinishedRunClocks(const Run& run)
{
    // Without an interval in milliseconds the seconds per record count instead. 150 records at 10
    // ms give 1500 ms, shown as 1 s.
    const long long perRecordMs =
        run.intervalMs() > 0 ? run.intervalMs() : static_cast<long long>(run.secondsPerRecord()) * 1000;
    RunClockTexts texts;
    texts.elapsed = ClockText(static_cast<long long>(run.count()) * perRecordMs / 1000);
    texts.remaining = ClockText(0);
    return texts;
}

}  // namespace lumetra
