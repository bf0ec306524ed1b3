/*
 * Tells, sample by sample, whether the trigger record has come: at a fixed slot, or the delay
 * after the detector fired. Earlier samples go into the ring; the trigger record itself does not.
 */
#include "trigger_wait.h"

#include <algorithm>

namespace lumetra {

std::uint8_t ChannelCode(const SampleRecord& record, int channel)
{
    switch (channel) {
    case 2:
        return record.Ch2;
    case 3:
        return record.Ch3;
    case 4:
        return record.Ch4;
    default:
        return record.Ch1;
    }
}

TriggerWait::TriggerWait(const TriggerPlan& plan)
    : plan_(plan),
      detector_(plan.condition, plan.level, plan.hysteresisSteps),
      ring_(std::max(plan.preTriggerRecords, 0))
{
}

bool TriggerWait::take(const KeptSample& sample, qint64 slot)
{
    if (plan_.atSlot && !startNow_) {
        if (slot >= *plan_.atSlot)
            return true;
        ring_.push(sample);
        return false;
    }
    if (startNow_) {
        startNow_ = false;
        // Setting the firing back by the delay makes the check below pass for this very sample:
        // slot 50 with a delay of 8 stores 42, and 42 + 8 is 50.
        firedSlot_ = slot - plan_.delaySlots;
    } else if (!firedSlot_ && sample.wholeReply && detector_.feed(ChannelCode(sample.record, plan_.channel))) {
        firedSlot_ = slot;
    }
    if (firedSlot_ && slot >= *firedSlot_ + plan_.delaySlots)
        return true;
    ring_.push(sample);
    return false;
}

void TriggerWait::markNewest()
{
    ring_.markNewest();
}

}  // namespace lumetra
