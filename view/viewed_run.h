#pragma once
// What the run view shows and exports: one finished run, copied out of the
// window's state so that the view never reads the store while the window
// goes on (MONITOR or SAVE clear it). Plain data; the view reads it only.

#include "module_state.h"
#include "units.h"

#include <QDateTime>

#include <cstdint>
#include <vector>

namespace lumetra {

struct ViewedRun {
    // Records 1..N of the run at indices 0..N-1, raw as the board sent them.
    std::vector<SampleRecord> records;
    // Per record (same indices): the board's reply to its own command came
    // whole. A record without one keeps the previous values; the view draws a
    // gap there and leaves it out of the statistics.
    std::vector<bool> whole;
    // Planned time between two records in microseconds; record k (1..N) is
    // planned at k times this after REC.
    std::int64_t plannedIntervalUs = 0;
    // When each record's sample command was sent, in microseconds since REC
    // (same indices). Empty: the run kept none, the planned times stand.
    std::vector<std::int64_t> measuredUs;
    // Volts per converter count and the unit the readouts converted with.
    double calFactor = 0.01965;
    Unit unit = Unit::Volt;
    // When REC was pressed, local time; invalid when not known.
    QDateTime taken;

    int count() const { return static_cast<int>(records.size()); }
};

// What kind of run the window's store holds: a single shot's records are a
// millisecond apart whatever the interval up-downs say.
enum class StoredRunKind { Timed, SingleShot };

// The finished run of the window's state: records 1..RunLength with their
// whole-reply flags, the interval the run was taken with (RunIntervalMs, or
// SecondsPerRecord seconds in slow mode, 1 ms for a single shot), the
// calibration factor and `unit`, and StartTime for a timed run.
ViewedRun ViewedRunFromState(const ModuleState& state, Unit unit, StoredRunKind kind);

}  // namespace lumetra
