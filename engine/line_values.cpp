/*
 * Brings the engine's copy of a run up to date from one capture step's batch. Both entry points
 * write through StoreRecords and differ in what follows: a step taken in time also carries over
 * the capture position and ends the run only when it is complete, a late one ends it as stopped.
 */
#include "line_values.h"

#include "module_state.h"

#include <algorithm>

namespace lumetra {

namespace {

void StoreRecords(ModuleState& state, const RecordBatch& batch)
{
    if (batch.first <= batch.last) {
        // With first 5 and last 7, from is 4 and k runs 0 to 3, so entry 0 belongs to record 4.
        const int from = std::max(batch.first - 1, 0);
        for (int i = from; i <= batch.last; ++i) {
            const std::size_t k = std::size_t(i - from);
            if (i < batch.first) {
                // Only a mark can come to the record before: its values stand.
                if (!batch.whole[k])
                    state.CurrentRun.markWithoutWholeReply(i);
                continue;
            }
            state.CurrentRun.store(i, batch.records[k], batch.whole[k], batch.sentUs[k]);
        }
    }
}

}  // namespace

void ApplyCapturedRecords(ModuleState& state, const RecordBatch& batch)
{
    StoreRecords(state, batch);
    if (batch.triggerRecord > 0)
        state.CurrentRun.setTrigger(RunTrigger{batch.triggerRecord, batch.triggerCondition});
    state.SampleIndex = batch.sampleIndex;
    state.SlowTickCount = batch.slowTickCount;
    state.LastCapturePeriod = batch.lastCapturePeriod;
    state.RunOrigin = batch.runOrigin;
    if (batch.runComplete) {
        state.CurrentRun.finish(RunStanding::Ended, batch.last);
        state.SampleIndex = 0;
        state.CaptureDone = true;
    }
}

void ApplyLateRecords(ModuleState& state, const RecordBatch& batch)
{
    // Read before the records go in; with a count of 40 and last 42 the run ends at 42, capped by
    // the axis.
    const int count = std::max(state.CurrentRun.count(), batch.last);
    StoreRecords(state, batch);
    state.CurrentRun.finish(RunStanding::Stopped, std::min(count, state.CurrentRun.axisCount()));
}

}  // namespace lumetra
