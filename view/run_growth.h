#pragma once
// A view that follows a run while it records, or the live readings while
// none records: how its copy of the run grows, and which time range it
// shows while it follows. Widget-free; the window's thread calls these with
// values the engine already holds, so the line thread never waits for them.

#include "run.h"
#include "sample_record.h"
#include "viewed_run.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace lumetra {

// What bringing a copy up to its run changed.
struct RunGrowth {
    // The first index (0-based) whose record, reply flag or time is new or
    // changed; -1 when nothing did.
    int from = -1;
    // The run's calibration factor or unit changed: every value reads anew.
    bool settingsChanged = false;
    bool grew() const { return from >= 0; }
};

// Brings `viewed`, a copy made of `run` earlier (ViewedRunOf), up to what
// `run` holds now: the records taken since, the reply flag of the last one
// held (a later step can find it incomplete), their send times, and the
// trigger, factor and unit. A copy longer than the run (another run) is
// left alone.
RunGrowth GrowViewedRun(ViewedRun& viewed, const Run& run);

// The live readings as a run: one record each display tick, at the time it
// came since the view opened; `tickUs`, the display tick's period, is the
// planned time between two.
ViewedRun LiveRun(std::int64_t tickUs, double calFactor, Unit unit);
// Adds a reading taken `elapsedUs` after the view opened, read with the
// factor and unit in force now. Once `keep` are held the older half is let
// go first (the copy then changed from its start).
RunGrowth AddLiveReading(ViewedRun& live, const SampleRecord& record, std::int64_t elapsedUs, double calFactor,
                         Unit unit, int keep);

// The time range a following view shows, in seconds on the axis `keys`
// (AxisSeconds): from the first record (or REC) to the newest; with a
// `span` > 0 (the live readings) only the last `span` seconds of it.
std::pair<double, double> FollowedRange(const std::vector<double>& keys, double span);

}  // namespace lumetra
