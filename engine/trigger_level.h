#pragma once
// A trigger level typed in the channel's shown unit, placed between two raw
// converter codes. The capture compares integer codes only, so a level that
// lies halfway between two codes can never be tied by a reading, and the
// shown value a code stands for is computed exactly as the readouts do.

#include "units.h"

namespace lumetra {

enum class TriggerCondition { RisesAbove, FallsBelow };

constexpr int LowestCode = 0;
constexpr int HighestCode = 255;

// The unit a channel (1..4) is shown in: channels 1 and 2 follow the unit
// menu, channels 3 and 4 are always volts.
Unit ShownUnitOfChannel(int channel, Unit unitMenu);

// The shown value of a raw code: code x factor, then the temperature scale.
double ShownValue(int code, double calFactor, Unit shownUnit);

// The level sits at codeBelow + 0.5: codes up to codeBelow are on its low
// side, codes from codeBelow + 1 on its high side. codeBelow runs from -1
// (every code is above) to 255 (every code is below).
struct RawLevel {
    int codeBelow = 0;

    bool hasAbove(int code) const { return code > codeBelow; }
    double halfStep() const { return codeBelow + 0.5; }
};

inline bool operator==(RawLevel a, RawLevel b)
{
    return a.codeBelow == b.codeBelow;
}

// Places `level` (in `shownUnit`) so that the codes on its firing side are
// exactly those whose shown value is strictly beyond it: above it for
// RisesAbove, below it for FallsBelow. A code whose value equals the level
// (to a few parts in 10^9, so that 2.50 typed against a code worth
// 125 x 0.02 counts as equal) is not beyond it. A factor that is not positive
// gives a level that is never crossed.
RawLevel PlaceLevel(TriggerCondition condition, double level, double calFactor, Unit shownUnit);

// The codes a detector must see to arm (beyond the level by the hysteresis,
// on the side away from the condition) and then to fire.
bool ArmsAt(int code, TriggerCondition condition, RawLevel level, int hysteresisSteps);
bool FiresAt(int code, TriggerCondition condition, RawLevel level);

// Some code of 0..255 arms and some code fires: the trigger can happen at all.
bool CanArm(TriggerCondition condition, RawLevel level, int hysteresisSteps);
bool CanFire(TriggerCondition condition, RawLevel level);

}  // namespace lumetra
