#pragma once
// A run waiting for its trigger, on the line thread: each sample taken at
// the run's interval goes into the pre-trigger ring and past the detector;
// once the detector fired (or the user started at once) and the delay has
// passed, the next sample is the trigger record.

#include "pre_trigger_ring.h"
#include "trigger_detector.h"
#include "trigger_level.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace lumetra {

// What the line thread needs of a trigger, placed on raw codes.
struct TriggerPlan {
    int channel = 1;  // 1..4
    TriggerCondition condition = TriggerCondition::RisesAbove;
    RawLevel level;
    int hysteresisSteps = 0;
    int preTriggerRecords = 0;
    qint64 delaySlots = 0;  // samples from the one that fired to the trigger record
    QString description;    // the condition in words, as the run notes it
    // A start at a given moment rather than on the signal: the sample of this
    // slot is the trigger record, whatever the signal does.
    std::optional<qint64> atSlot;
};

// The raw code of `channel` (1..4) in `record`.
std::uint8_t ChannelCode(const SampleRecord& record, int channel);

class TriggerWait {
public:
    explicit TriggerWait(const TriggerPlan& plan);

    // The next sample, of slot `slot`. True when it is the trigger record;
    // otherwise it joined the ring. A sample without a whole reply of its own
    // is kept but neither arms nor fires.
    bool take(const KeptSample& sample, qint64 slot);
    // A slot that passed without an exchange: kept, marked, never a trigger.
    void skip(const KeptSample& sample) { ring_.push(sample); }
    // The ring's newest sample turned out to hold no whole reply.
    void markNewest();
    // "Jetzt starten": the next sample is the trigger record, with no delay.
    void startNow() { startNow_ = true; }

    bool fired() const { return firedSlot_.has_value(); }
    const PreTriggerRing& ring() const { return ring_; }
    const TriggerPlan& plan() const { return plan_; }

private:
    TriggerPlan plan_;
    TriggerDetector detector_;
    PreTriggerRing ring_;
    std::optional<qint64> firedSlot_;
    bool startNow_ = false;
};

}  // namespace lumetra
