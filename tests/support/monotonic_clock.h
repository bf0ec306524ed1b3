#pragma once
// The clock of the simulated board's command log, in nanoseconds. It is
// std::chrono::steady_clock, which on Linux with libstdc++ reads
// CLOCK_MONOTONIC: the very clock the board stamps its log with, so times
// taken here and there compare directly. Elsewhere it is still a steady
// clock; only the board's log (POSIX) needs the match.

#include <chrono>
#include <cstdint>

inline std::int64_t MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
