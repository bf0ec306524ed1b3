// lumetra-avrboard: the board's firmware on an emulated ATmega328P (simavr),
// its UART on a pseudo-terminal, for tests and benchmarks. Prints the
// slave's path on stdout (one line) once it is ready.

#include "analog_inputs.h"
#include "chip.h"
#include "host.h"
#include "open_watch.h"
#include "pty.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The text goes to stdout for --help and to stderr after an unknown option or a missing
// --firmware. The 400 ms named here repeats the initial value of Options::resetNs, so the two have
// to change together.
const char* const Usage =
    "usage: lumetra-avrboard --firmware ELF [options]\n"
    "  --firmware ELF     the board's firmware (lumetra-board.elf)\n"
    "  --link PATH        make PATH a symlink to the slave (removed at exit)\n"
    "  --aN SIGNAL        N = 0..3, the voltage on pin AN in millivolts (0..5000):\n"
    "                       const:MV\n"
    "                       sine:PERIOD_MS:AMPLITUDE_MV:OFFSET_MV\n"
    "                       ramp:PERIOD_MS:MIN_MV:MAX_MV\n"
    "                     default const:0\n"
    "  --reset-ms MS      opening the line resets the chip; the firmware starts\n"
    "                     MS later (default 400; bytes sent meanwhile are lost)\n"
    "  --no-reset         opening the line does not reset the chip\n"
    "  --log FILE         one line \"ns byte\" per command byte received,\n"
    "                     \"ns start\" when the firmware starts (the signals' time 0),\n"
    "                     \"ns delivered EMULATED_NS byte\" when a byte reaches the\n"
    "                     chip (ns: CLOCK_MONOTONIC; EMULATED_NS: since the start)\n"
    "  --latency          at exit, print the firmware's answer latency in cycles\n"
    "Ends on SIGINT or SIGTERM.\n";

// resetNs carries two settings in one number: zero or more is the delay between the opening of the
// line and the firmware's start, and -1 means that opening the line does not reset the chip.
struct Options {
    std::string firmware;
    std::string link;
    std::string log;
    avrboard::AnalogInputs4 inputs;
    std::int64_t resetNs = 400000000;
    bool latency = false;
};

// Global because a signal handler receives no context of its own. OnStop() writes to [1]; main()
// hands [0] to the Host as its stopFd.
int stopPipe[2] = {-1, -1};

// Turns a signal into a readable byte, using only write(), which may be called inside a handler.
// errno is put back because the handler can interrupt code that is about to read it. The pipe is
// non-blocking, so a burst of signals that fills it cannot hang the process here.
extern "C" void OnStop(int)
{
    const int saved = errno;
    const char c = 's';
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &c, 1);
    errno = saved;
}

// The constant false lets a parser write "return Fail(...)"; main() uses the comma operator
// instead to turn the same call into exit status 1.
bool Fail(const std::string& message)
{
    const std::string line = "lumetra-avrboard: " + message + "\n";
    [[maybe_unused]] const ssize_t n = ::write(2, line.data(), line.size());
    return false;
}

// Options are taken from left to right and a later one overrides an earlier one: "--no-reset
// --reset-ms 50" ends with a delay of 50 ms. On false the message has already been printed, so the
// caller only has to exit.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Advances i past the value, so that the loop does not read it as an option. The next
        // argument is taken whatever it looks like: "--link --latency" sets the link to
        // "--latency".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc)
                return Fail(std::string(arg) + " needs a value");
            out = argv[++i];
            return true;
        };
        std::string_view text;
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (arg == "--firmware" || arg == "--link" || arg == "--log") {
            if (!value(text))
                return false;
            (arg == "--firmware" ? options.firmware : arg == "--link" ? options.link : options.log) = text;
        } else if (arg.size() == 4 && arg.substr(0, 3) == "--a" && arg[3] >= '0' && arg[3] <= '3') {
            // Stays empty when value() fails, since that has printed its own message; only a text
            // from ParseSignal() still needs printing.
            std::string error;
            // "--a2" gives '2' - '0' = 2. The test of the length and of the last character keeps
            // the index within 0..3.
            auto& signal = options.inputs.signals[static_cast<std::size_t>(arg[3] - '0')];
            if (!value(text) || !boardsim::ParseSignal(text, signal, error))
                return error.empty() ? false : Fail(error);
        } else if (arg == "--reset-ms") {
            long long ms = 0;
            if (!value(text))
                return false;
            // Checked before the multiplication: the largest value, 60000 ms, becomes 60000000000
            // ns, which needs more than 32 bits. Zero is allowed.
            if (!boardsim::ParseInteger(text, ms) || ms < 0 || ms > 60000)
                return Fail("--reset-ms: bad value '" + std::string(text) + "'");
            options.resetNs = ms * 1000000;
        } else if (arg == "--no-reset") {
            // Cannot be confused with a delay, because --reset-ms refuses negative values.
            options.resetNs = -1;
        } else if (arg == "--latency") {
            options.latency = true;
        } else {
            return Fail("unknown option '" + std::string(arg) + "'\n" + Usage);
        }
    }
    if (options.firmware.empty())
        return Fail(std::string("--firmware is missing\n") + Usage);
    return true;
}

// Works on a copy, so sorting leaves the host's record in its order. An empty list prints nothing,
// which also protects back(). With an even count the median is the upper of the two middle values:
// for 4 commands it is index 2, the third smallest.
void PrintLatency(const char* name, std::vector<std::uint64_t> cycles)
{
    if (cycles.empty())
        return;
    std::sort(cycles.begin(), cycles.end());
    std::fprintf(stderr, "answer latency %s: %zu commands, median %llu cycles, max %llu cycles (%.1f us)\n", name,
                 cycles.size(), static_cast<unsigned long long>(cycles[cycles.size() / 2]),
                 static_cast<unsigned long long>(cycles.back()), double(cycles.back()) * 1e6 / avrboard::ChipHz);
}

}  // namespace

// Exit status 2 stands for bad options and 1 for a failed setup; otherwise it is what host.run()
// returns.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    // Made before the handlers are installed; a signal arriving earlier would find descriptor -1
    // in OnStop() and its request to stop would be lost.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return Fail("cannot make the stop pipe"), 1;
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // Writing to a pipe whose reader has gone then fails with EPIPE instead of ending the process
    // before the pty's link is removed.
    std::signal(SIGPIPE, SIG_IGN);

    avrboard::Chip chip;
    std::string error;
    if (!chip.load(options.firmware, error))
        return Fail(error), 1;
    chip.setInputs(options.inputs);

    int logFd = -1;
    if (!options.log.empty()) {
        // Opened before the slave's path is announced, so a bad log path ends the program before
        // any client has started to use the line.
        logFd = ::open(options.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0)
            return Fail("cannot open log " + options.log + ": " + std::strerror(errno)), 1;
    }
    boardsim::Pty pty;
    avrboard::OpenWatch opens;
    // The pty keeps a slave open itself; only later opens are watched.
    if (!pty.open(error) || !opens.watch(pty.slavePath(), error)
        || (!options.link.empty() && !pty.link(options.link, error)))
        return Fail(error), 1;
    // Printed only once the pty, the watch and the link exist: whoever waits for this line may
    // open the slave at once and the open is still noticed. A direct write() avoids stdio's
    // buffering, which would hold the line back when stdout is a pipe.
    const std::string ready = pty.slavePath() + "\n";
    [[maybe_unused]] const ssize_t n = ::write(1, ready.data(), ready.size());

    avrboard::HostConfig config;
    config.master = pty.master();
    config.stopFd = stopPipe[0];
    config.logFd = logFd;
    config.resetNs = options.resetNs;
    avrboard::Host host(chip, opens, config);
    const int result = host.run();
    // Closed before the statistics are printed, so the program on the slave sees the device go and
    // the link disappears without waiting for them.
    pty.close();
    if (options.latency) {
        PrintLatency("identify", host.latency().identify);
        PrintLatency("sample", host.latency().sample);
        PrintLatency("single shot", host.latency().singleShot);
        std::fprintf(stderr, "emulated time fell behind the clock by %.3f ms at worst\n",
                     double(host.latency().worstLagNs) / 1e6);
    }
    if (result != 0)
        Fail("the emulated chip stopped");
    return result;
}
