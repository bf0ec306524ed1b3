#include "trigger_level.h"

#include <algorithm>
#include <cmath>

namespace lumetra {

namespace {

// Relative distance below which a code's value counts as the level itself:
// far above the rounding error of code x factor, far below one code's step at
// any factor the calibration box reaches.
constexpr double SameValueTolerance = 1e-9;

}  // namespace

Unit ShownUnitOfChannel(int channel, Unit unitMenu)
{
    return channel <= 2 ? unitMenu : Unit::Volt;
}

double ShownValue(int code, double calFactor, Unit shownUnit)
{
    return InUnit(code * calFactor, shownUnit);
}

RawLevel PlaceLevel(TriggerCondition condition, double level, double calFactor, Unit shownUnit)
{
    // A factor of zero or below maps no code beyond any level in order.
    if (!(calFactor > 0.0))
        return RawLevel{condition == TriggerCondition::RisesAbove ? HighestCode : LowestCode - 1};

    const double tolerance = SameValueTolerance * std::max(1.0, std::fabs(level));
    // The shown value rises with the code, so the firing codes are one end of
    // 0..255; 256 codes are few enough to look at each as the readouts would.
    if (condition == TriggerCondition::RisesAbove) {
        for (int code = LowestCode; code <= HighestCode; ++code) {
            if (ShownValue(code, calFactor, shownUnit) > level + tolerance)
                return RawLevel{code - 1};
        }
        return RawLevel{HighestCode};
    }
    for (int code = HighestCode; code >= LowestCode; --code) {
        if (ShownValue(code, calFactor, shownUnit) < level - tolerance)
            return RawLevel{code};
    }
    return RawLevel{LowestCode - 1};
}

bool ArmsAt(int code, TriggerCondition condition, RawLevel level, int hysteresisSteps)
{
    // Beyond the half step by more than the hysteresis: for a level at
    // codeBelow + 0.5 and hysteresis h, code < codeBelow + 0.5 - h.
    if (condition == TriggerCondition::RisesAbove)
        return code <= level.codeBelow - hysteresisSteps;
    return code >= level.codeBelow + 1 + hysteresisSteps;
}

bool FiresAt(int code, TriggerCondition condition, RawLevel level)
{
    return condition == TriggerCondition::RisesAbove ? level.hasAbove(code) : !level.hasAbove(code);
}

bool CanArm(TriggerCondition condition, RawLevel level, int hysteresisSteps)
{
    return ArmsAt(condition == TriggerCondition::RisesAbove ? LowestCode : HighestCode, condition, level,
                  hysteresisSteps);
}

bool CanFire(TriggerCondition condition, RawLevel level)
{
    return FiresAt(condition == TriggerCondition::RisesAbove ? HighestCode : LowestCode, condition, level);
}

}  // namespace lumetra
