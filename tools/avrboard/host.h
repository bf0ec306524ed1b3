#pragma once
// Couples the emulated chip to the pseudo-terminal in real time: emulated
// time runs with CLOCK_MONOTONIC (simavr alone runs faster while the chip
// works and sleeps not at all), the host's bytes go into the chip's UART as
// they come, and each byte the firmware sends leaves the line one frame
// after the transmitter took it, as on the wire (simavr hands it out at
// once). Opening the line resets the chip, and the firmware starts only
// after the reset time, as behind an Arduino's bootloader; bytes sent
// meanwhile are lost.

#include "chip.h"
#include "open_watch.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace avrboard {

constexpr std::int64_t FrameNs = 520833;  // 10 bits at 19200 baud

struct HostConfig {
    int master = -1;          // the pty's master side, non-blocking
    int stopFd = -1;          // readable: end
    int logFd = -1;           // "ns byte" per command byte received, "ns start" when
                              // the firmware starts (emulated time 0) and "ns delivered
                              // EMULATED_NS byte" as a byte goes into the chip; or -1
    std::int64_t resetNs = -1;  // reset time after an open; -1: opening does not reset
};

// What the host saw of the firmware's answers: cycles from the end of a
// command byte on the chip's RX pin (its stop bit) to the first reply byte
// in the transmitter.
struct AnswerLatency {
    std::vector<std::uint64_t> identify;
    std::vector<std::uint64_t> sample;
    std::vector<std::uint64_t> singleShot;
    // How far emulated time fell behind the clock at worst, in ns.
    std::int64_t worstLagNs = 0;
};

class Host {
public:
    Host(Chip& chip, OpenWatch& opens, HostConfig config);

    // Runs until the stop descriptor turns readable or the chip stops.
    // Returns 0, or 1 when the chip stopped on its own.
    int run();

    const AnswerLatency& latency() const { return latency_; }

private:
    std::int64_t emulatedNow() const;  // emulated time by the clock
    std::int64_t realAt(std::int64_t emulatedNs) const { return realOrigin_ + emulatedNs; }
    void byteOut(std::uint8_t byte, std::int64_t nowNs);
    std::int64_t sleep(std::int64_t nowNs, std::int64_t untilNs);
    // Waits for input, an open, the stop, or until realNs; handles what came.
    void waitEvents(std::int64_t realNs);
    void takeInput();
    void deliverInput();
    void writeDueOutput();
    void startReset();
    void noteCommand(std::uint8_t byte);
    // "ns start" in the log: the firmware starts, emulated time 0.
    void logStart();
    // "ns delivered EMULATED_NS byte": the byte is in the chip's UART.
    void logDelivered(std::uint8_t byte);

    Chip& chip_;
    OpenWatch& opens_;
    HostConfig config_;
    std::int64_t realOrigin_ = 0;  // CLOCK_MONOTONIC of emulated time 0
    bool stop_ = false;
    bool attention_ = false;         // input waits to go into the chip
    std::int64_t resetUntil_ = -1;   // CLOCK_MONOTONIC; -1: not in reset
    std::deque<std::uint8_t> input_;
    struct Due {
        std::int64_t ns;  // emulated
        std::uint8_t byte;
    };
    std::deque<Due> output_;
    std::int64_t lineFree_ = 0;  // emulated: the transmitter's line is busy until then
    // The command whose first reply byte is awaited, and the cycle its stop bit ended.
    int awaited_ = -1;
    std::uint64_t awaitedFrom_ = 0;
    AnswerLatency latency_;
};

std::int64_t MonotonicNs();

}  // namespace avrboard
