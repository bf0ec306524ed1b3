#pragma once
// Watches one channel's raw codes, one per capture step, for the edge of a
// trigger: the signal must first be seen beyond the level by the hysteresis,
// on the side away from the condition, and fires when it then crosses the
// level. A condition already true at arming therefore waits for the signal to
// go back and cross, and noise of a step or two around the level fires once.
// After firing it arms again only from the far side, as at the start.

#include "trigger_level.h"

#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace lumetra {

class TriggerDetector {
public:
    TriggerDetector(TriggerCondition condition, RawLevel level, int hysteresisSteps);

    // Takes the next code. When this sample fires, its index: the count of
    // samples fed before it since the detector was made or reset.
    std::optional<qint64> feed(std::uint8_t code);

    // Forgets what it saw, as if just made: not armed, index from 0.
    void reset();

    bool armed() const { return armed_; }
    qint64 samplesSeen() const { return seen_; }

private:
    TriggerCondition condition_;
    RawLevel level_;
    int hysteresis_;
    bool armed_ = false;
    qint64 seen_ = 0;
};

}  // namespace lumetra
