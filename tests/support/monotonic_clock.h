#pragma once
// CLOCK_MONOTONIC in nanoseconds: the clock of the simulated board's log.

#include <cstdint>
#include <ctime>

inline std::int64_t MonotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
