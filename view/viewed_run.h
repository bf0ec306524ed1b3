#pragma once
// What the run view shows and exports: one finished run, copied out of the
// window's run so that the view stays as it was opened while the window goes
// on. Plain data; the view reads it only.

#include "run.h"
#include "units.h"

#include <QByteArray>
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
    // (same indices; NoSentTime where its period sent none). Empty: the run
    // kept no times (a single shot, a data file, an older journal), the
    // planned times stand.
    std::vector<std::int64_t> measuredUs;
    // Volts per converter count and the unit the readouts converted with.
    double calFactor = 0.01965;
    Unit unit = Unit::Volt;
    // When REC was pressed, local time; invalid when not known.
    QDateTime taken;
    // A run started on a trigger: its trigger record (1..N) is t = 0, the
    // records before it lie at negative times. 0: times count from REC.
    int triggerRecord = 0;
    QString triggerCondition;  // "CH1 steigt über 2,50 V"
    // What the user called the run, and the moments marked in it (records
    // 1..N, in their order).
    RunLabel label;
    std::vector<RunMarker> markers;
    // What its channels stand for, as quantities_bytes.h writes it; empty when plain.
    QByteArray quantities;

    int count() const { return static_cast<int>(records.size()); }
};

// A finished run as the view shows it: records 1..count() with their
// whole-reply flags, the interval the run was taken with (its milliseconds,
// or seconds per record for minutes and seconds, 1 ms for a single shot, whose
// readings come a millisecond apart), when each record's command was sent,
// its calibration factor and unit, and when it was taken.
ViewedRun ViewedRunOf(const Run& run);

}  // namespace lumetra
