#pragma once
// The ATmega328P at 16 MHz on simavr, running the board's firmware, with its
// UART and its converter inputs reachable from the host. Times are emulated
// nanoseconds since the chip's latest reset.
//
// Two of simavr's habits are undone here: it counts a parity bit into every
// frame (572 us a byte at 19200 baud 8N1 instead of 520.8) and it sleeps 1 us
// on every read of the UART's status register.

#include "analog_inputs.h"

#include <cstdint>
#include <functional>
#include <string>

struct avr_t;
struct avr_irq_t;

namespace avrboard {

constexpr std::uint32_t ChipHz = 16000000;

class Chip {
public:
    // A byte the firmware handed its transmitter, at emulated time nowNs.
    using ByteOut = std::function<void(std::uint8_t byte, std::int64_t nowNs)>;
    // The firmware sleeps until untilNs unless something wakes it: the host
    // waits and returns the emulated time it woke at (at most untilNs).
    using Sleep = std::function<std::int64_t(std::int64_t nowNs, std::int64_t untilNs)>;

    Chip() = default;
    ~Chip();
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    bool load(const std::string& elfPath, std::string& error);
    void setInputs(const AnalogInputs4& inputs) { inputs_ = inputs; }
    void onByteOut(ByteOut out) { byteOut_ = std::move(out); }
    void onSleep(Sleep sleep) { sleep_ = std::move(sleep); }

    // The reset pin: the firmware starts again from the beginning.
    void reset();
    // A byte fully received on the chip's RX pin.
    void receive(std::uint8_t byte);
    // The UART's receive buffer has room.
    bool canReceive() const { return !inputFull_; }

    // Runs one instruction, or one sleep; false once the chip stopped for good.
    bool step();
    std::int64_t nowNs() const;
    // Cycles since the latest reset.
    std::uint64_t cycles() const;

private:
    static void OnOutput(avr_irq_t* irq, std::uint32_t value, void* param);
    static void OnConversion(avr_irq_t* irq, std::uint32_t value, void* param);
    static void OnInputFull(avr_irq_t* irq, std::uint32_t value, void* param);
    static void OnSleep(avr_t* avr, std::uint64_t howLong);
    void fixUartTiming();

    avr_t* avr_ = nullptr;
    avr_irq_t* uart_ = nullptr;
    avr_irq_t* adc_ = nullptr;
    std::uint64_t cycleOrigin_ = 0;
    AnalogInputs4 inputs_;
    ByteOut byteOut_;
    Sleep sleep_;
    bool inputFull_ = false;
};

// Emulated nanoseconds of `cycles` at ChipHz, and back (rounded down).
constexpr std::int64_t CyclesToNs(std::uint64_t cycles)
{
    return static_cast<std::int64_t>(cycles * 125 / 2);
}
constexpr std::uint64_t NsToCycles(std::int64_t ns)
{
    return ns <= 0 ? 0 : static_cast<std::uint64_t>(ns) * 2 / 125;
}

}  // namespace avrboard
