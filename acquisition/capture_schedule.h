#pragma once
// When a run's capture steps are due: period k at k periods after the
// origin, on absolute deadlines, so a late step never shifts the ones after
// it. A step a little late is followed by the periods it missed, one at a
// time and never closer than half a period apart, so a short stall costs no
// record and the run still ends when planned. More than MaxLag behind, the
// next step skips to the newest period due: the periods in between passed
// without a step, and the run keeps to its clock whatever the board does.
//
// A value with no clock of its own: the caller says what time it is.

#include <chrono>
#include <cstdint>

namespace lumetra {

class CaptureSchedule {
public:
    using Clock = std::chrono::steady_clock;
    // How far behind its clock a run may fall before periods are skipped
    // (at least one period).
    static constexpr std::chrono::milliseconds MaxLag{500};

    CaptureSchedule() = default;
    // Periods shorter than 1 ms are taken as 1 ms (a zero period would spin).
    CaptureSchedule(Clock::time_point origin, std::chrono::milliseconds period);

    Clock::time_point origin() const { return origin_; }
    std::chrono::milliseconds period() const { return period_; }
    // The earliest time the next step may run.
    Clock::time_point nextDue() const;
    // A step runs at `now` (not before nextDue()): the period it takes.
    std::int64_t take(Clock::time_point now);

private:
    Clock::time_point origin_{};
    std::chrono::milliseconds period_{1};
    Clock::time_point lastStep_{};
    std::int64_t next_ = 1;
};

}  // namespace lumetra
