#include "trigger_timeline.h"

#include <cmath>

namespace lumetra {

namespace {
constexpr double UsPerSecond = 1e6;
}  // namespace

qint64 DelayPeriods(double delaySeconds, qint64 intervalUs)
{
    if (!(delaySeconds > 0.0) || intervalUs <= 0)
        return 0;
    // Whole microseconds first: 8.3 s is 8300000.000000001 us as a double,
    // which would make one period too many at 10 ms.
    const qint64 delayUs = std::llround(delaySeconds * UsPerSecond);
    return (delayUs + intervalUs - 1) / intervalUs;
}

double PlannedSecondsFromTrigger(int record, int triggerRecord, qint64 intervalUs)
{
    return static_cast<double>(PlannedUsFromTrigger(record, triggerRecord, intervalUs)) / UsPerSecond;
}

std::optional<qint64> SentUsFromTrigger(const Run& run, int record, int triggerRecord)
{
    const qint64 sent = run.sentUs(record);
    const qint64 triggerSent = run.sentUs(triggerRecord);
    if (sent == NoSentTime || triggerSent == NoSentTime)
        return std::nullopt;
    return sent - triggerSent;
}

}  // namespace lumetra
