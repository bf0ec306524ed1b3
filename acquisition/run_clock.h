#pragma once
// The clock a run's records are timed by: the capture timer's origin (the
// planned time of record k is k periods after it) and a source of "now" on
// the same steady clock. Tests give their own source.

#include <QtGlobal>

#include <chrono>
#include <functional>

namespace lumetra {

struct RunClock {
    using TimePoint = std::chrono::steady_clock::time_point;

    TimePoint origin{};
    std::function<TimePoint()> now = [] { return std::chrono::steady_clock::now(); };

    // Microseconds from the origin to now.
    qint64 elapsedUs() const
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(now() - origin).count();
    }
};

}  // namespace lumetra
