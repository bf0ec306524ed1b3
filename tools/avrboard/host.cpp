/*
 * Keeps the emulated chip in step with CLOCK_MONOTONIC and carries bytes between it and the pty.
 * run() steps the chip in batches, then writes the replies that are due, waits if the chip is
 * ahead, and hands over queued input. Within a step the chip may call back into byteOut() and
 * sleep(). waitEvents() records what came in flags and queues, which run() and sleep() then act
 * on. realOrigin_ ties the two clocks together: real time is realOrigin_ plus emulated time.
 */
#include "host.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace avrboard {

namespace {

// Emulated time may run this far ahead of the clock before the host waits.
constexpr std::int64_t AheadNs = 20000;
// Each look costs a ppoll, so it comes once in 64 steps, or right after the current step when
// attention_ is set.
constexpr int StepsBetweenLooks = 64;

// Continues after short or interrupted writes; on another error the rest is dropped without a
// report.
void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::int64_t MonotonicNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Host::Host(Chip& chip, OpenWatch& opens, HostConfig config) : chip_(chip), opens_(opens), config_(config)
{
    // Both callbacks capture this, so the chip must not be stepped once the Host is gone.
    chip_.onByteOut([this](std::uint8_t byte, std::int64_t nowNs) { byteOut(byte, nowNs); });
    chip_.onSleep([this](std::int64_t nowNs, std::int64_t untilNs) { return sleep(nowNs, untilNs); });
}

std::int64_t Host::emulatedNow() const
{
    return MonotonicNs() - realOrigin_;
}

int Host::run()
{
    realOrigin_ = MonotonicNs() - chip_.nowNs();
    logStart();
    int steps = 0;
    while (!stop_) {
        // The chip stands still until the reset time is over, while events are still handled.
        if (resetUntil_ >= 0) {
            if (MonotonicNs() < resetUntil_) {
                waitEvents(resetUntil_);
                continue;
            }
            resetUntil_ = -1;
            chip_.reset();
            realOrigin_ = MonotonicNs();
            // lineFree_ is emulated time of the previous run; left as it was, it would hold back
            // the first replies of the new one.
            lineFree_ = 0;
            logStart();
        }
        if (!chip_.step())
            return 1;
        if (++steps < StepsBetweenLooks && !attention_)
            continue;
        steps = 0;
        attention_ = false;
        writeDueOutput();
        const std::int64_t ahead = chip_.nowNs() - emulatedNow();
        latency_.worstLagNs = std::max(latency_.worstLagNs, -ahead);
        // A chip 50 us ahead waits until the clock catches up. Within 20 us, or behind, the
        // deadline 0 has long passed and waitEvents() just polls.
        waitEvents(ahead > AheadNs ? realAt(chip_.nowNs()) : 0);
        deliverInput();
    }
    return 0;
}

void Host::byteOut(std::uint8_t byte, std::int64_t nowNs)
{
    if (awaited_ >= 0) {
        // awaitedFrom_ lies one frame after delivery, so a reply may come before it; min() then
        // makes the latency 0 instead of letting the unsigned difference wrap.
        const std::uint64_t cycles = chip_.cycles() - std::min(chip_.cycles(), awaitedFrom_);
        if (awaited_ == 111)
            latency_.identify.push_back(cycles);
        else if (awaited_ == 0)
            latency_.sample.push_back(cycles);
        else
            latency_.singleShot.push_back(cycles);
        awaited_ = -1;
    }
    // Bytes queue up behind each other on the line: two taken at 0 and 100000 ns are due at 520833
    // and 1041666 ns.
    const std::int64_t due = std::max(nowNs, lineFree_) + FrameNs;
    lineFree_ = due;
    output_.push_back({due, byte});
}

// The firmware sleeps: the host waits in real time, and wakes it early when
// a byte comes for it.
std::int64_t Host::sleep(std::int64_t nowNs, std::int64_t untilNs)
{
    for (;;) {
        writeDueOutput();
        // attention_ makes run() deliver the input right after this step. The time returned stays
        // within nowNs and untilNs even if the clock is behind the chip.
        if (stop_ || resetUntil_ >= 0 || !input_.empty()) {
            attention_ = true;
            return std::min(std::max(nowNs, emulatedNow()), untilNs);
        }
        const std::int64_t clock = emulatedNow();
        if (clock >= untilNs)
            return untilNs;
        std::int64_t wake = untilNs;
        // Replies still on the line have to go out while the firmware sleeps.
        if (!output_.empty())
            wake = std::min(wake, output_.front().ns);
        waitEvents(realAt(wake));
    }
}

void Host::waitEvents(std::int64_t realNs)
{
    pollfd fds[3] = {{config_.master, POLLIN, 0}, {config_.stopFd, POLLIN, 0}, {opens_.fd(), POLLIN, 0}};
    const std::int64_t left = std::max<std::int64_t>(0, realNs - MonotonicNs());
    const timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    // Without a watch descriptor the third entry is left out. A timeout or an interrupted wait
    // returns with nothing handled, and the callers' loops look again.
    const int ready = ::ppoll(fds, opens_.fd() >= 0 ? 3 : 2, &timeout, nullptr);
    if (ready <= 0)
        return;
    if (fds[1].revents != 0)
        stop_ = true;
    // An open is handled before the input, so bytes read in the same round already fall into the
    // reset and are lost.
    if (fds[2].revents != 0 && opens_.takeOpened())
        startReset();
    if (fds[0].revents & POLLIN)
        takeInput();
}

// Reads until nothing is left, which relies on the master being non-blocking. Bytes of one read
// share a timestamp, and those lost to a reset are logged too.
void Host::takeInput()
{
    std::uint8_t buffer[256];
    for (;;) {
        const ssize_t n = ::read(config_.master, buffer, sizeof buffer);
        if (n <= 0)
            return;
        const std::int64_t now = MonotonicNs();
        for (ssize_t i = 0; i < n; ++i) {
            if (config_.logFd >= 0) {
                char line[48];
                char* p = std::to_chars(line, line + 24, now).ptr;
                *p++ = ' ';
                p = std::to_chars(p, line + 44, static_cast<unsigned>(buffer[i])).ptr;
                *p++ = '\n';
                WriteAll(config_.logFd, line, static_cast<std::size_t>(p - line));
            }
            // Behind the reset the bootloader has the line; the firmware never sees these.
            if (resetUntil_ < 0)
                input_.push_back(buffer[i]);
        }
    }
}

void Host::deliverInput()
{
    // Room is checked again for each byte, since receive() can fill the chip's buffer. What stays
    // in input_ also ends the firmware's next sleep at once.
    while (!input_.empty() && chip_.canReceive() && resetUntil_ < 0) {
        const std::uint8_t byte = input_.front();
        input_.pop_front();
        chip_.receive(byte);
        noteCommand(byte);
        logDelivered(byte);
    }
}

// The answer is timed from the command's stop bit: the chip raises its
// receive interrupt one frame after the host's byte came.
void Host::noteCommand(std::uint8_t byte)
{
    if (byte != 111 && byte != 0 && byte != 1)
        return;
    // A command that comes before the previous one was answered replaces it, and the next reply is
    // timed from the newer one.
    awaited_ = byte;
    awaitedFrom_ = chip_.cycles() + NsToCycles(FrameNs);
}

void Host::writeDueOutput()
{
    const std::int64_t clock = emulatedNow();
    std::uint8_t bytes[64];
    std::size_t n = 0;
    // Due times only grow along the queue, so checking the front is enough. What exceeds 64 bytes
    // waits for the next call.
    while (!output_.empty() && output_.front().ns <= clock && n < sizeof bytes) {
        bytes[n++] = output_.front().byte;
        output_.pop_front();
    }
    // A full pty (nobody reads) drops bytes, as a line would.
    if (n > 0)
        [[maybe_unused]] const ssize_t written = ::write(config_.master, bytes, n);
}

void Host::logDelivered(std::uint8_t byte)
{
    if (config_.logFd < 0)
        return;
    char line[96];
    char* p = std::to_chars(line, line + 24, MonotonicNs()).ptr;
    for (const char c : std::string_view(" delivered "))
        *p++ = c;
    p = std::to_chars(p, line + 60, chip_.nowNs()).ptr;
    *p++ = ' ';
    p = std::to_chars(p, line + 80, static_cast<unsigned>(byte)).ptr;
    *p++ = '\n';
    WriteAll(config_.logFd, line, static_cast<std::size_t>(p - line));
}

void Host::logStart()
{
    if (config_.logFd < 0)
        return;
    char line[48];
    // Logs realOrigin_ rather than the present time, so adding the emulated time of a later
    // "delivered" line gives that moment on the real clock.
    char* p = std::to_chars(line, line + 24, realOrigin_).ptr;
    for (const char c : {' ', 's', 't', 'a', 'r', 't', '\n'})
        *p++ = c;
    WriteAll(config_.logFd, line, static_cast<std::size_t>(p - line));
}

// Can run inside chip_.step(), by way of sleep(), so it just notes the end of the reset and leaves
// chip_.reset() to run(). Another open during a reset starts the time anew.
void Host::startReset()
{
    if (config_.resetNs < 0)
        return;
    resetUntil_ = MonotonicNs() + config_.resetNs;
    input_.clear();
    output_.clear();
    awaited_ = -1;
    attention_ = true;
}

}  // namespace avrboard
