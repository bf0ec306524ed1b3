/*
 * Holds a run in three parallel vectors (records, reply flags, send times) that begin sizes alike,
 * so one index serves all three. After that, store fills slots and raises the count, and finish
 * can only keep or lower it. Readers check the index against the vectors, so a run never begun
 * answers with defaults.
 */
#include "run.h"

#include <algorithm>

namespace lumetra {

namespace {
// Static, so the reference record() returns for a bad index stays valid.
const SampleRecord NoRecord{};
}

const SampleRecord& Run::record(int index) const
{
    if (index < 0 || std::size_t(index) >= records_.size())
        return NoRecord;
    return records_[std::size_t(index)];
}

bool Run::wholeReply(int index) const
{
    if (index < 0 || std::size_t(index) >= withoutWholeReply_.size())
        return false;
    return !withoutWholeReply_[std::size_t(index)];
}

qint64 Run::sentUs(int index) const
{
    if (index < 0 || std::size_t(index) >= sentUs_.size())
        return NoSentTime;
    return sentUs_[std::size_t(index)];
}

bool Run::keptSentTimes() const
{
    // Record 0 precedes the first sample and is not counted.
    for (int i = 1; i <= count_; ++i)
        if (sentUs_[std::size_t(i)] != NoSentTime)
            return true;
    return false;
}

int Run::recordsWithoutWholeReply() const
{
    int n = 0;
    for (int i = 1; i <= count_; ++i)
        n += withoutWholeReply_[std::size_t(i)] ? 1 : 0;
    return n;
}

void Run::begin(const RunStart& start, const SampleRecord& record0)
{
    start_ = start;
    start_.plannedCount = std::clamp(start.plannedCount, 1, MaxRecordCount);
    standing_ = RunStanding::Running;
    count_ = 0;
    // Copied out of start_, so later factor and unit changes leave the starting values intact.
    factor_ = start.calFactor;
    unit_ = start.unit;
    // One slot more for record 0: a plan of 1000 gives indices 0..1000.
    records_.assign(std::size_t(start_.plannedCount) + 1, SampleRecord{});
    withoutWholeReply_.assign(records_.size(), false);
    sentUs_.assign(records_.size(), NoSentTime);
    records_[0] = record0;
    saved_ = SavedFile();
    trigger_ = RunTrigger{};
    label_ = RunLabel{};
    markers_.clear();
    quantities_.clear();
}

void Run::setMarkers(std::vector<RunMarker> markers)
{
    // Stable, so markers on the same record keep their given order.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const RunMarker& a, const RunMarker& b) { return a.record < b.record; });
    markers_ = std::move(markers);
}

void Run::store(int index, const SampleRecord& record, bool wholeReply, qint64 sentUs)
{
    if (index < 0 || std::size_t(index) >= records_.size())
        return;
    records_[std::size_t(index)] = record;
    withoutWholeReply_[std::size_t(index)] = !wholeReply;
    sentUs_[std::size_t(index)] = sentUs < 0 ? NoSentTime : sentUs;
    // Storing 5 and then 3 leaves the count at 5.
    count_ = std::max(count_, index);
}

void Run::markWithoutWholeReply(int index)
{
    if (index >= 0 && std::size_t(index) < withoutWholeReply_.size())
        withoutWholeReply_[std::size_t(index)] = true;
}

void Run::finish(RunStanding how, int count)
{
    standing_ = how;
    // With 7 stored, a count of 12 becomes 7.
    count_ = std::clamp(count, 0, count_);
}

}  // namespace lumetra
