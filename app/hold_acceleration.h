#pragma once
// How far one step of a held up-down arrow goes: one increment at first, five
// after about 2 s of holding, twenty after about 5 s, as the platform's
// up-down control speeds up. Widget-free; the times come from the caller.

#include <QtGlobal>

namespace lumetra {

constexpr qint64 FiveStepsAfterMs = 2000;
constexpr qint64 TwentyStepsAfterMs = 5000;
// Page Up and Page Down move this many increments.
constexpr int PageIncrements = 10;

class HoldAcceleration {
public:
    // The arrow went down (a mouse press, a key's first press).
    void pressed(qint64 nowMs)
    {
        pressedAtMs_ = nowMs;
        held_ = true;
    }
    // It was let go: the next step, a click of its own, is one increment.
    void released() { held_ = false; }
    // Increments for the step made at `nowMs`.
    int incrementsPerStep(qint64 nowMs) const
    {
        if (!held_)
            return 1;
        const qint64 held = nowMs - pressedAtMs_;
        return held >= TwentyStepsAfterMs ? 20 : held >= FiveStepsAfterMs ? 5 : 1;
    }

private:
    qint64 pressedAtMs_ = 0;
    bool held_ = false;
};

}  // namespace lumetra
