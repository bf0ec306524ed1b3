/*
 * Loads a firmware file into simavr's ATmega328P and connects its UART, converter and sleep to the
 * host. load() has to succeed before the chip is stepped, reset or fed, since those calls use avr_
 * and the IRQs without a check. After that step() drives everything: while it runs, simavr calls
 * the static On functions, which find their Chip and pass bytes and sleeps on to the host's
 * callbacks. Time is counted in cycles from cycleOrigin_.
 */
#include "chip.h"

#include <avr_adc.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_io.h>
#include <sim_irq.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace avrboard {

namespace {

// One frame at 19200 baud, 8N1: start bit, eight data bits, stop bit.
constexpr avr_cycle_count_t CyclesPerFrame = ChipHz * 10 / 19200;

// simavr's sleep hook gets no user pointer, just the avr_t, so this map leads OnSleep back to its
// Chip. load() adds the entry and the destructor removes it.
std::map<avr_t*, Chip*>& Chips()
{
    static std::map<avr_t*, Chip*> chips;
    return chips;
}

avr_uart_t* FindUart(avr_t* avr)
{
    for (avr_io_t* io = avr->io_port; io != nullptr; io = io->next)
        if (io->kind != nullptr && std::strcmp(io->kind, "uart") == 0)
            return reinterpret_cast<avr_uart_t*>(io);
    return nullptr;
}

// simavr's own messages would mix with the host's output.
void Silent(avr_t*, const int, const char*, va_list) {}

}  // namespace

Chip::~Chip()
{
    if (avr_) {
        Chips().erase(avr_);
        avr_terminate(avr_);
    }
}

bool Chip::load(const std::string& elfPath, std::string& error)
{
    avr_global_logger_set(Silent);
    elf_firmware_t firmware{};
    if (elf_read_firmware(elfPath.c_str(), &firmware) != 0) {
        error = "cannot read the firmware " + elfPath;
        return false;
    }
    // The part and its clock are fixed here, whatever the ELF file names.
    std::strncpy(firmware.mmcu, "atmega328p", sizeof firmware.mmcu - 1);
    firmware.frequency = ChipHz;
    avr_ = avr_make_mcu_by_name(firmware.mmcu);
    if (avr_ == nullptr || avr_init(avr_) != 0) {
        error = "simavr knows no atmega328p";
        return false;
    }
    Chips()[avr_] = this;
    avr_load_firmware(avr_, &firmware);
    // The chip holds its own copies now.
    for (uint8_t* section : {firmware.flash, firmware.eeprom, firmware.fuse, firmware.lockbits})
        std::free(section);
    avr_->frequency = ChipHz;
    avr_->vcc = avr_->avcc = static_cast<uint32_t>(SupplyMillivolts);
    avr_->aref = static_cast<uint32_t>(SupplyMillivolts);
    avr_->sleep = &Chip::OnSleep;

    uint32_t flags = 0;
    avr_ioctl(avr_, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    // Other flags keep their state. STDIO would echo the firmware's output on the host's console.
    flags &= ~uint32_t(AVR_UART_FLAG_POLL_SLEEP | AVR_UART_FLAG_STDIO);
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);

    uart_ = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), 0);
    adc_ = avr_io_getirq(avr_, AVR_IOCTL_ADC_GETIRQ, 0);
    if (uart_ == nullptr || adc_ == nullptr) {
        error = "the emulated chip has no UART or no converter";
        return false;
    }
    avr_irq_register_notify(uart_ + UART_IRQ_OUTPUT, &Chip::OnOutput, this);
    avr_irq_register_notify(uart_ + UART_IRQ_OUT_XOFF, &Chip::OnInputFull, this);
    avr_irq_register_notify(adc_ + ADC_IRQ_OUT_TRIGGER, &Chip::OnConversion, this);
    cycleOrigin_ = avr_->cycle;
    return true;
}

void Chip::reset()
{
    // The inputs and callbacks stay; moving cycleOrigin_ makes emulated time start at 0 again.
    avr_reset(avr_);
    inputFull_ = false;
    cycleOrigin_ = avr_->cycle;
}

void Chip::receive(std::uint8_t byte)
{
    avr_raise_irq(uart_ + UART_IRQ_INPUT, byte);
}

bool Chip::step()
{
    const int state = avr_run(avr_);
    return state != cpu_Done && state != cpu_Crashed;
}

std::uint64_t Chip::cycles() const
{
    return avr_->cycle - cycleOrigin_;
}

std::int64_t Chip::nowNs() const
{
    return CyclesToNs(cycles());
}

// Puts 16000000 * 10 / 19200 = 8333 cycles in place of simavr's frame length. OnOutput repeats
// this for each byte, which also covers a firmware that sets its baud rate again after reset().
void Chip::fixUartTiming()
{
    if (avr_uart_t* uart = FindUart(avr_))
        uart->cycles_per_byte = CyclesPerFrame;
}

void Chip::OnOutput(avr_irq_t*, std::uint32_t value, void* param)
{
    auto* chip = static_cast<Chip*>(param);
    // The firmware set its baud rate by now; simavr worked out its frame then.
    chip->fixUartTiming();
    if (chip->byteOut_)
        chip->byteOut_(static_cast<std::uint8_t>(value), chip->nowNs());
}

void Chip::OnInputFull(avr_irq_t*, std::uint32_t value, void* param)
{
    static_cast<Chip*>(param)->inputFull_ = value != 0;
}

// The converter samples its input when a conversion starts.
void Chip::OnConversion(avr_irq_t*, std::uint32_t, void* param)
{
    auto* chip = static_cast<Chip*>(param);
    const std::int64_t now = chip->nowNs();
    // All four inputs get their voltage of the same instant, so it does not matter which one the
    // firmware selected.
    for (int pin = 0; pin < AnalogInputs; ++pin)
        avr_raise_irq(chip->adc_ + ADC_IRQ_ADC0 + pin, MillivoltsAt(chip->inputs_, pin, now));
}

// simavr adds howLong + 1 cycles after this returns; a sleep the host ended
// early takes back what it did not sleep.
void Chip::OnSleep(avr_t* avr, std::uint64_t howLong)
{
    const auto found = Chips().find(avr);
    if (found == Chips().end() || !found->second->sleep_)
        return;
    Chip* chip = found->second;
    const std::int64_t now = chip->nowNs();
    const std::int64_t until = CyclesToNs(chip->cycles() + howLong);
    const std::int64_t woke = chip->sleep_(now, until);
    if (woke < until) {
        // If howLong is 16000 cycles (1 ms) and the host wakes the chip after 250000 ns, slept is
        // 4000 and 12000 cycles are taken back; simavr's 16001 then leave a net 4001.
        const std::uint64_t slept = NsToCycles(woke - now);
        avr->cycle -= howLong - std::min<std::uint64_t>(slept, howLong);
    }
}

}  // namespace avrboard
