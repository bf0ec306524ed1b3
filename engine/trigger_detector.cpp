/*
 * Each code is tested either for arming or for firing, never both, so a trigger takes at least two
 * samples.
 */
#include "trigger_detector.h"

namespace lumetra {

TriggerDetector::TriggerDetector(TriggerCondition condition, RawLevel level, int hysteresisSteps)
    : condition_(condition), level_(level), hysteresis_(hysteresisSteps)
{
}

std::optional<qint64> TriggerDetector::feed(std::uint8_t code)
{
    // Samples that only arm count too, so the index covers every code fed.
    const qint64 index = seen_++;
    if (!armed_) {
        armed_ = ArmsAt(code, condition_, level_, hysteresis_);
        return std::nullopt;
    }
    if (!FiresAt(code, condition_, level_))
        return std::nullopt;
    armed_ = false;
    return index;
}

void TriggerDetector::reset()
{
    armed_ = false;
    seen_ = 0;
}

}  // namespace lumetra
