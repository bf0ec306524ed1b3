#pragma once
// Where the trigger falls in a run that starts on one, and the times the view
// and the export show: the run's records 1..k are the pre-trigger records
// kept, the trigger record follows them and is t = 0, records before it have
// negative times.
//
// A delay after the trigger moves the trigger record: it is the sample taken
// the delay after the one that fired, and the ring goes on filling meanwhile,
// so the run's records stay one interval apart.

#include "run.h"

#include <QtGlobal>

#include <optional>

namespace lumetra {

// The run's index of the trigger record when `preTriggerKept` records came before it.
constexpr int TriggerRecordIndex(int preTriggerKept)
{
    return preTriggerKept + 1;
}

// How many records the run takes from the trigger record on, that one
// included, until its count is complete: what its clocks and progress count.
constexpr int RecordsFromTrigger(int recordCount, int preTriggerKept)
{
    return recordCount - preTriggerKept;
}

// Capture periods from the sample that fired to the trigger record: the first
// period that begins no earlier than the delay after it. 0 without a delay.
qint64 DelayPeriods(double delaySeconds, qint64 intervalUs);

// Planned time of record `record` counted from the trigger record, in
// microseconds (negative before it).
constexpr qint64 PlannedUsFromTrigger(int record, int triggerRecord, qint64 intervalUs)
{
    return (static_cast<qint64>(record) - triggerRecord) * intervalUs;
}

// The same in seconds, as the view's axis and the export write it.
double PlannedSecondsFromTrigger(int record, int triggerRecord, qint64 intervalUs);

// When record `record`'s command was sent, counted from when the trigger
// record's was; nothing when either was not kept.
std::optional<qint64> SentUsFromTrigger(const Run& run, int record, int triggerRecord);

}  // namespace lumetra
