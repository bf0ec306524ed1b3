/*
 * Keeps a displayed run up to date while data still arrives. GrowViewedRun tops up a copy from a
 * Run; for live readings, LiveRun makes an empty run and AddLiveReading appends to it. Both report
 * the lowest index that changed, so a caller can redo its work from there. Records, reply flags
 * and any times kept share one index. FollowedRange picks the stretch of time to show.
 */
#include "run_growth.h"

#include <algorithm>

namespace lumetra {

RunGrowth GrowViewedRun(ViewedRun& viewed, const Run& run)
{
    RunGrowth growth;
    const int held = viewed.count();
    const int now = std::clamp(run.count(), 0, MaxRecordCount);
    if (now < held)
        return growth;
    auto changedAt = [&growth](int i) { growth.from = growth.from < 0 ? i : std::min(growth.from, i); };

    if (viewed.calFactor != run.calFactor() || viewed.unit != run.unit()) {
        viewed.calFactor = run.calFactor();
        viewed.unit = run.unit();
        growth.settingsChanged = true;
        if (held > 0)
            changedAt(0);
    }
    if (run.trigger().isSet() && run.trigger().record <= now && viewed.triggerRecord != run.trigger().record) {
        viewed.triggerRecord = run.trigger().record;
        viewed.triggerCondition = run.trigger().condition;
        if (held > 0)
            changedAt(0);
    }

    // The last record held: only its reply flag can have changed since.
    if (held > 0 && viewed.whole[std::size_t(held - 1)] != run.wholeReply(held)) {
        viewed.whole[std::size_t(held - 1)] = run.wholeReply(held);
        changedAt(held - 1);
    }
    viewed.records.reserve(std::size_t(now));
    viewed.whole.reserve(std::size_t(now));
    // Run counts records from 1, the copy from 0: with 100 held and 103 now, records 101 to 103 go
    // to indices 100 to 102.
    for (int k = held + 1; k <= now; ++k) {
        viewed.records.push_back(run.record(k));
        viewed.whole.push_back(run.wholeReply(k));
    }
    if (now > held)
        changedAt(held);

    if (run.keptSentTimes()) {
        // Times kept from the first record on; a copy made before the first
        // time came gets them all now.
        const int timed = int(viewed.measuredUs.size()) == held ? held : 0;
        // Either this cuts nothing, or it empties a set of times that did not match the records
        // held, so that record k's time lands at index k - 1.
        viewed.measuredUs.resize(std::size_t(timed));
        for (int k = timed + 1; k <= now; ++k)
            viewed.measuredUs.push_back(run.sentUs(k));
        if (timed < now)
            changedAt(timed);
    }
    return growth;
}

ViewedRun LiveRun(std::int64_t tickUs, double calFactor, Unit unit)
{
    ViewedRun live;
    live.plannedIntervalUs = tickUs;
    live.calFactor = calFactor;
    live.unit = unit;
    return live;
}

RunGrowth AddLiveReading(ViewedRun& live, const SampleRecord& record, std::int64_t elapsedUs, double calFactor,
                         Unit unit, int keep)
{
    RunGrowth growth;
    growth.from = live.count();
    if (live.calFactor != calFactor || live.unit != unit) {
        live.calFactor = calFactor;
        live.unit = unit;
        growth.settingsChanged = true;
        growth.from = 0;
    }
    if (live.count() >= std::max(2, keep)) {
        // Half at a time, so that the copy starts anew seldom.
        const auto drop = std::ptrdiff_t(std::max(2, keep) / 2);
        // All three lose the same number of entries, to stay on one index. With keep = 600 and 600
        // held, 300 go and 301 remain after the new reading; the minimum of 2 keeps drop at 1 or
        // more.
        live.records.erase(live.records.begin(), live.records.begin() + drop);
        live.whole.erase(live.whole.begin(), live.whole.begin() + drop);
        live.measuredUs.erase(live.measuredUs.begin(), live.measuredUs.begin() + drop);
        growth.from = 0;
    }
    live.records.push_back(record);
    live.whole.push_back(true);
    live.measuredUs.push_back(elapsedUs);
    return growth;
}

std::pair<double, double> FollowedRange(const std::vector<double>& keys, double span)
{
    if (keys.empty())
        return {0.0, 0.0};
    const double first = std::min(0.0, keys.front());
    const double last = keys.back();
    if (span <= 0.0)
        return {first, last};
    // With the newest at 95 s, a span of 60 shows 35 to 95; at 20 s the start would be -40 and is
    // held at first.
    return {std::max(first, last - span), last};
}

}  // namespace lumetra
