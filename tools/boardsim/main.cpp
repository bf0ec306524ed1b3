// lumetra-boardsim: the converter board on a pseudo-terminal, for trying
// Lumetra without hardware, for the integration tests and the benchmarks.
// Prints the slave's path on stdout (one line) once it is ready.

#include "board.h"
#include "pty.h"
#include "signals.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Printed on stdout for --help and on stderr after an unknown option. The defaults and ranges in
// it are plain text, so a change in ParseOptions() or BoardConfig has to be repeated here.
const char* const Usage =
    "usage: lumetra-boardsim [options]\n"
    "  --link PATH             make PATH a symlink to the slave (removed at exit)\n"
    "  --chN SIGNAL            N = 1..4; SIGNAL is one of\n"
    "                            const:V\n"
    "                            sine[:PERIOD_MS:AMPLITUDE[:OFFSET]]  (1000 ms, 100, 128)\n"
    "                            ramp[:PERIOD_MS[:MIN:MAX]]           (1000 ms, 0, 255)\n"
    "                            seq   readings this channel gave before, mod 256\n"
    "                          default const:0\n"
    "  --by-count              signal time advances 1 ms per reading, not with the clock\n"
    "  --identify N, --answer N  answer 111 with N (default 222; 1 = single-shot board)\n"
    "  --no-reply              answer nothing\n"
    "  --drop K                leave out byte K (0-based) of every sample reply\n"
    "  --late MS               delay the last byte of every sample reply by MS\n"
    "  --extra                 append the byte 165 to every sample reply\n"
    "  --garbage BYTES_PER_S   send unasked bytes at this rate\n"
    "  --hold MS               hold reply bytes back as a USB adapter's latency timer\n"
    "                          does: they are handed on MS after the first one held\n"
    "                          (default 0 = off)\n"
    "  --fault-on-usr1         --drop, --late and --extra spoil only the first sample\n"
    "                          reply after each SIGUSR1\n"
    "  --disconnect-after N    after answering N commands close the line and exit\n"
    "  --stopped-keeps N       stopped (SIGSTOP) and continued, answer only the last N\n"
    "                          commands that arrived meanwhile, as a board with a small\n"
    "                          receive buffer would; the others are logged \"dropped\"\n"
    "                          (default: answer every command)\n"
    "  --log FILE              one line \"ns byte\" per command byte received\n"
    "                          (CLOCK_MONOTONIC nanoseconds)\n"
    "Ends on SIGINT or SIGTERM.\n";

// What ParseOptions() fills in, with times already turned into nanoseconds. An empty link or log
// means the option was not given.
struct Options {
    boardsim::BoardConfig board;
    std::string link;
    std::string log;
    long long disconnectAfter = -1;
    long long stoppedKeeps = -1;  // commands kept from a stop; -1: all
};

// Carries signals into the main loop: OnSignal() writes to [1], and poll() watches [0]. It is
// global because a handler gets no argument of ours.
int selfPipe[2] = {-1, -1};

// Runs in the middle of other code, so it only calls write(), which is allowed in a handler, and
// leaves one letter for the main loop to act on. errno is put back because the interrupted code
// may be about to read it.
extern "C" void OnSignal(int signal)
{
    const int saved = errno;
    const char c = signal == SIGUSR1 ? 'u' : signal == SIGCONT ? 'c' : 's';
    [[maybe_unused]] const ssize_t n = ::write(selfPipe[1], &c, 1);
    errno = saved;
}

// The one clock for due times, signal time and the log. Being monotonic, it does not jump when the
// wall clock is set.
std::int64_t NowNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// write() may take only part of the text, so the rest is offered again until nothing is left or an
// error ends it.
void WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Always returns false, so a parser can report and give up in one return statement.
bool Fail(const std::string& message)
{
    WriteAll(2, "lumetra-boardsim: " + message + "\n");
    return false;
}

// Goes through the arguments from left to right; an option given twice keeps its last value. On
// false the message is already printed and options may be half filled, so the caller must not go
// on with it.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i past the value, so the loop does not see it as an option. The next argument is
        // taken whatever it looks like: "--log --extra" logs to a file named "--extra".
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc)
                return Fail(std::string(arg) + " needs a value");
            out = argv[++i];
            return true;
        };
        // Both limits are inclusive, and the whole text must be a number: "5x" is refused.
        auto integer = [&](long long low, long long high, long long& out) {
            std::string_view text;
            if (!value(text))
                return false;
            if (!boardsim::ParseInteger(text, out) || out < low || out > high)
                return Fail(std::string(arg) + ": bad value '" + std::string(text) + "'");
            return true;
        };
        long long n = 0;
        std::string_view text;
        if (arg == "--help" || arg == "-h") {
            WriteAll(1, Usage);
            std::exit(0);
        } else if (arg == "--link") {
            if (!value(text))
                return false;
            options.link = text;
        } else if (arg.size() == 5 && arg.substr(0, 4) == "--ch" && arg[4] >= '1' && arg[4] <= '4') {
            std::string error;
            // '1' is taken off to get the index, so --ch3 fills channels[2]. An empty error means
            // the value was missing and value() has already said so; otherwise the text comes from
            // ParseSignal().
            if (!value(text) || !boardsim::ParseSignal(text, options.board.channels[static_cast<std::size_t>(arg[4] - '1')], error))
                return error.empty() ? false : Fail(error);
        } else if (arg == "--by-count") {
            options.board.byCount = true;
        } else if (arg == "--identify" || arg == "--answer") {
            if (!integer(0, 255, n))
                return false;
            options.board.identifyAnswer = static_cast<int>(n);
        } else if (arg == "--no-reply") {
            options.board.noReply = true;
        } else if (arg == "--drop") {
            if (!integer(0, 4, n))
                return false;
            // An index past the end of the reply matches no byte in Board::command(), so nothing
            // is left out.
            options.board.dropIndex = static_cast<int>(n);
        } else if (arg == "--late") {
            if (!integer(0, 60000, n))
                return false;
            // Milliseconds to nanoseconds: the upper limit of 60000 becomes 60000000000, which
            // needs 64 bits.
            options.board.lateNs = n * 1000000;
        } else if (arg == "--extra") {
            options.board.extra = true;
        } else if (arg == "--hold") {
            if (!integer(0, 1000, n))
                return false;
            options.board.holdNs = n * 1000000;
        } else if (arg == "--fault-on-usr1") {
            options.board.faultsWhenArmed = true;
        } else if (arg == "--garbage") {
            double rate = 0.0;
            if (!value(text))
                return false;
            // ParseNumber() has already refused infinity and NaN, so these two comparisons are
            // enough. A rate of 0 is accepted and leaves garbage off.
            if (!boardsim::ParseNumber(text, rate) || rate < 0.0 || rate > 1e5)
                return Fail("--garbage: bad rate '" + std::string(text) + "'");
            options.board.garbagePerSecond = rate;
        } else if (arg == "--disconnect-after") {
            if (!integer(1, 1LL << 40, n))
                return false;
            options.disconnectAfter = n;
        } else if (arg == "--stopped-keeps") {
            if (!integer(0, 1 << 20, n))
                return false;
            options.stoppedKeeps = n;
        } else if (arg == "--log") {
            if (!value(text))
                return false;
            options.log = text;
        } else {
            return Fail("unknown option '" + std::string(arg) + "'\n" + Usage);
        }
    }
    return true;
}

// Written before the reply is due, so a command whose reply was received is
// always found in the log, even after the board was killed.
void LogCommand(int fd, std::int64_t ns, std::uint8_t byte, bool dropped = false)
{
    // Room to spare: at most 20 characters for the time, 3 for the byte, 8 for the mark, a space
    // and the line end make 33. A dropped command 111 at 1.5 s reads "1500000000 111 dropped".
    char line[64];
    char* p = std::to_chars(line, line + 24, ns).ptr;
    *p++ = ' ';
    p = std::to_chars(p, line + 44, static_cast<unsigned>(byte)).ptr;
    if (dropped) {
        constexpr std::string_view mark = " dropped";
        p = std::copy(mark.begin(), mark.end(), p);
    }
    *p++ = '\n';
    // The line goes out in one write() as a rule, so being killed between commands leaves whole
    // lines behind.
    WriteAll(fd, std::string_view(line, static_cast<std::size_t>(p - line)));
}

bool InstallSignalHandlers()
{
    // The pipe must exist before the handlers are installed, or an early signal would write to
    // descriptor -1 and be lost.
    if (::pipe(selfPipe) != 0)
        return false;
    // With a full pipe the handler's write() then fails instead of blocking the program inside a
    // signal handler.
    for (int fd : selfPipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGUSR1, &action, nullptr);
    ::sigaction(SIGCONT, &action, nullptr);
    // Writing to a pipe whose reader has gone, such as stdout, then returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

// Waits for input on the master or the stop pipe, or until deadlineNs (-1: no deadline).
int WaitForInput(pollfd* fds, std::int64_t deadlineNs)
{
    if (deadlineNs < 0)
        return ::poll(fds, 2, -1);
    // A deadline already past gives 0, which polls once without waiting.
    const std::int64_t left = std::max<std::int64_t>(0, deadlineNs - NowNs());
#ifdef __linux__
    // Byte times are about half a millisecond, finer than poll() can wait, so ppoll() gets the
    // exact nanoseconds.
    const timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
    return ::ppoll(fds, 2, &timeout, nullptr);
#else
    // Rounded up, so 520833 ns waits 1 ms. Rounded down it would be 0, and the main loop would
    // spin until the byte is due.
    return ::poll(fds, 2, static_cast<int>((left + 999999) / 1000000));
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    // Exit status 2 stands for a bad command line, 1 for a failed setup.
    if (!ParseOptions(argc, argv, options))
        return 2;
    // Done before the link is made and the path is printed: a stop signal from then on ends the
    // main loop, and the link is removed on the way out.
    if (!InstallSignalHandlers()) {
        Fail("cannot set up the stop signals");
        return 1;
    }

    int logFd = -1;
    if (!options.log.empty()) {
        // O_TRUNC starts each run with an empty log; O_APPEND puts every line at the current end
        // of the file.
        logFd = ::open(options.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0) {
            Fail("cannot open log " + options.log + ": " + std::strerror(errno));
            return 1;
        }
    }

    boardsim::Pty pty;
    std::string error;
    // The link is tried only after open() succeeded, because it points at the slave path found
    // there. On failure the destructor of pty cleans up.
    if (!pty.open(error) || (!options.link.empty() && !pty.link(options.link, error))) {
        Fail(error);
        return 1;
    }
    // Printed only now, so whoever waits for this line finds the slave and the link in place.
    WriteAll(1, pty.slavePath() + "\n");

    boardsim::Board board(options.board, NowNs());
    long long commands = 0;
    bool disconnecting = false;
    bool continuedFromStop = false;
    std::vector<std::uint8_t> input(256);
    pollfd fds[2] = {{pty.master(), POLLIN, 0}, {selfPipe[0], POLLIN, 0}};

    for (;;) {
        // Due bytes go out before the wait below, so that nextDue() then speaks only of what is
        // still to come.
        const std::vector<std::uint8_t> due = board.takeDue(NowNs());
        if (!due.empty()) {
            // A full output queue (nobody reads) drops bytes, as a real line would.
            [[maybe_unused]] const ssize_t n = ::write(pty.master(), due.data(), due.size());
        }
        // idle() looks at queued and held bytes, not at garbage still to be made, which therefore
        // does not count as an unfinished reply.
        if (disconnecting && board.idle())
            break;

        const int ready = WaitForInput(fds, board.nextDue());
        if (ready < 0 && errno != EINTR)
            break;
        // 0 means a deadline was reached, and the next round sends the bytes. After EINTR revents
        // is not valid, but the handler's letter waits in the pipe and wakes the next poll() at
        // once.
        if (ready <= 0)
            continue;
        // Signals come before input, and the round starts over after them, so arm() and
        // continuedFromStop are set before commands already waiting are read.
        if (fds[1].revents != 0) {
            char signals[16];
            const ssize_t n = ::read(selfPipe[0], signals, sizeof signals);
            const std::string_view seen(signals, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            // A stop letter wins over others read along with it. Several 'u' letters in one read
            // arm the board just once.
            if (n <= 0 || seen.find('s') != std::string_view::npos)
                break;
            if (seen.find('u') != std::string_view::npos)
                board.arm();
            if (seen.find('c') != std::string_view::npos && options.stoppedKeeps >= 0)
                continuedFromStop = true;
            continue;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL))
            break;
        if (!(fds[0].revents & POLLIN))
            continue;

        // Back from a stop, everything that waited in the line is taken at
        // once and all but the last stoppedKeeps commands are lost.
        std::size_t got = 0;
        for (;;) {
            // Normally one read is enough, as poll() reports whatever is left. After a stop the
            // loop goes on until the non-blocking master has no more to give.
            const ssize_t n = ::read(pty.master(), input.data() + got, input.size() - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
            if (!continuedFromStop)
                break;
            // A full buffer must grow before the next read: asking for 0 bytes would return 0 and
            // look like the end of the input.
            if (got == input.size())
                input.resize(input.size() * 2);
        }
        // With 5 bytes read and 2 kept, got - i runs 5, 4, 3, 2, 1, so the first three are dropped
        // and the last two answered. In normal running kept equals got and nothing is dropped.
        const std::size_t kept = continuedFromStop ? static_cast<std::size_t>(options.stoppedKeeps) : got;
        continuedFromStop = false;
        // One time serves all bytes of this read; Board still spaces their replies, since each
        // starts only when the line is free.
        const std::int64_t now = NowNs();
        for (std::size_t i = 0; i < got; ++i) {
            const bool dropped = got - i > kept;
            if (logFd >= 0)
                LogCommand(logFd, now, input[i], dropped);
            if (dropped)
                continue;
            board.command(input[i], now);
            // Dropped commands are not counted. The count is at least 1 here, so the default of -1
            // never matches.
            if (++commands == options.disconnectAfter) {
                disconnecting = true;  // send what is still due, then hang up
                // poll() skips a negative descriptor and sets its revents to 0, so no more
                // commands come in while the last replies go out. The rest of this read is neither
                // logged nor answered.
                fds[0].fd = -1;
                break;
            }
        }
    }

    // Every way out of the loop leads here, so the link goes away after a stop signal or an error
    // too.
    pty.close();
    if (logFd >= 0)
        ::close(logFd);
    return 0;
}
