#pragma once
// What the simulated board answers, and when: the replies to the command
// bytes and the faults that spoil them. Times are CLOCK_MONOTONIC nanoseconds.
//
// Pacing: every reply byte gets its own due time, as on the real line. At
// 19200 baud 8N1 a byte takes ten bit times, about 0.52 ms. The pty hands
// the command over at once, so the board counts one byte time for the command
// itself; the n-th reply byte (1-based) is due n byte times after that (or
// after the line is free again). The 1000 readings of a single shot are one
// per millisecond. Bytes wait in an ordered queue that the main loop drains at
// their due times, so the board keeps listening while it answers.
//
// Hold-back: as a USB adapter with a latency timer, bytes that came due are
// held and handed on together holdNs after the first of them came due.

#include "protocol.h"
#include "signals.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace boardsim {

constexpr std::int64_t ByteTimeNs = 520833;    // 10 bits at 19200 baud
constexpr std::int64_t SingleShotStepNs = 1000000;
constexpr std::uint8_t ExtraByte = 165;        // the byte --extra appends

struct BoardConfig {
    std::array<ChannelSignal, 4> channels{};
    bool byCount = false;          // signal time = the channel's reading count in ms
    int identifyAnswer = lumetra::StandardBoardReply;
    bool noReply = false;
    int dropIndex = -1;            // byte of every sample reply that is left out
    std::int64_t lateNs = 0;       // extra delay of the last byte of every sample reply
    bool extra = false;            // one more byte after every sample reply
    double garbagePerSecond = 0.0; // unasked bytes
    bool faultsWhenArmed = false;  // drop/late/extra spoil only the first sample reply after arm()
    std::int64_t holdNs = 0;       // adapter hold-back; 0 = off
};

class Board {
public:
    Board(const BoardConfig& config, std::int64_t startNs);

    // A command byte arrived at nowNs.
    void command(std::uint8_t byte, std::int64_t nowNs);

    // Bytes due at or before nowNs, oldest first; they leave the queue.
    std::vector<std::uint8_t> takeDue(std::int64_t nowNs);

    // The next time something is due, or -1 when nothing is scheduled.
    std::int64_t nextDue() const;

    bool idle() const { return pending_.empty() && held_.empty(); }

    // With faultsWhenArmed: the next sample reply gets the configured faults.
    void arm() { armed_ = true; }

private:
    std::uint8_t reading(int channel, std::int64_t atNs);
    void schedule(std::int64_t dueNs, std::uint8_t byte);
    std::int64_t lineFreeFrom(std::int64_t nowNs) const;

    BoardConfig config_;
    std::int64_t startNs_;
    std::array<std::uint64_t, 4> readings_{};  // readings produced per channel
    std::multimap<std::int64_t, std::uint8_t> pending_;
    std::int64_t lineBusyUntil_ = 0;
    std::int64_t nextGarbageNs_ = -1;
    std::uint32_t garbageState_ = 12345;
    bool armed_ = false;
    std::vector<std::uint8_t> held_;  // came due, held back until releaseNs_
    std::int64_t releaseNs_ = -1;
};

}  // namespace boardsim
