/*
 * Works out when the next capture step may run and which period it takes, from times the caller
 * passes in.
 */
#include "capture_schedule.h"

#include <algorithm>

namespace lumetra {

CaptureSchedule::CaptureSchedule(Clock::time_point origin, std::chrono::milliseconds period)
    : origin_(origin), period_(std::max(period, std::chrono::milliseconds(1))), lastStep_(origin - period_)
{
}

CaptureSchedule::Clock::time_point CaptureSchedule::nextDue() const
{
    const Clock::duration step = period_;
    return std::max(origin_ + next_ * step, lastStep_ + step / 2);
}

std::int64_t CaptureSchedule::take(Clock::time_point now)
{
    const Clock::duration step = period_;
    const std::int64_t maxLagPeriods = std::max<std::int64_t>(1, MaxLag / period_);
    const std::int64_t newest = (now - origin_) / step;
    // With a 100 ms period the limit is 5: if period 3 is next and 9 is newest, 9 is taken.
    if (newest - next_ > maxLagPeriods)
        next_ = newest;
    lastStep_ = now;
    return next_++;
}

}  // namespace lumetra
