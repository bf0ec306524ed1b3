/*
 * Plays a serial line on a simulated clock: waits and pauses move nowMs instead of sleeping. Bytes
 * reach the held input either at once, as the board's answer to a sent byte, or from scheduled
 * arrivals once their time has come. The receiving calls share one wait that moves due arrivals
 * over and advances the clock. Line operations are logged with their time, so a test can check
 * their order and values.
 */
#include "fake_serial_line.h"

#include <algorithm>
#include <limits>

void FakeSerialLine::record(Call call)
{
    // Stamped before it is stored, so the log and the observer see the same time.
    call.atMs = nowMs;
    calls.push_back(call);
    if (observer)
        observer(call);
}

void FakeSerialLine::open(const QString& portName)
{
    record({Op::Open, 0});
    // Kept even when opening fails, because recover() and openFailure() need the name later.
    openedName = portName;
    opened = openSucceeds;
    held.clear();
}

void FakeSerialLine::applySettings(const lumetra::LineSettings& settings)
{
    record({Op::Settings, settings.baudRate});
}

void FakeSerialLine::setDtr(bool on) { record({Op::Dtr, on ? 1 : 0}); }
void FakeSerialLine::setRts(bool on) { record({Op::Rts, on ? 1 : 0}); }

void FakeSerialLine::sendByte(std::uint8_t byte)
{
    record({Op::Send, byte});
    lastTrafficMs_ = nowMs;
    if (opened && board)
        held.append(board(byte));
}

void FakeSerialLine::arriveAt(qint64 atMs, const QByteArray& bytes)
{
    arrivals_.emplace(atMs, bytes);
}

void FakeSerialLine::takeArrivals()
{
    while (!arrivals_.empty() && arrivals_.begin()->first <= nowMs) {
        // Bytes that fall due while the line is closed are lost, not saved for the next open.
        if (opened)
            held.append(arrivals_.begin()->second);
        arrivals_.erase(arrivals_.begin());
    }
}

bool FakeSerialLine::waitForArrival(int timeoutMs)
{
    takeArrivals();
    if (!opened)
        return false;
    if (!held.isEmpty())
        return true;
    // From nowMs 100 with a timeout of 50, an arrival at 130 sets the clock to 130 and succeeds.
    // One at 160 leaves the clock at 150 and the wait fails.
    const qint64 until = nowMs + std::max(timeoutMs, 0);
    if (!arrivals_.empty() && arrivals_.begin()->first <= until) {
        nowMs = std::max(nowMs, arrivals_.begin()->first);
        takeArrivals();
        return !held.isEmpty();
    }
    nowMs = until;
    return false;
}

std::uint8_t FakeSerialLine::receiveByte(int timeoutMs)
{
    record({Op::ReceiveByte, timeoutMs});
    // A timeout returns 0, the same value as a received zero byte.
    if (!waitForArrival(timeoutMs))
        return 0;
    const auto b = static_cast<std::uint8_t>(held.at(0));
    held.remove(0, 1);
    lastTrafficMs_ = nowMs;
    return b;
}

int FakeSerialLine::receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs)
{
    record({Op::ReceiveBuffer, count});
    int received = 0;
    // The timeout starts anew for each wait. From time 0 with a timeout of 50, two bytes at 10 and
    // two at 55 fill a count of 4. When a wait fails, the bytes received so far are kept.
    while (received < count && waitForArrival(timeoutMs)) {
        const int n = std::min<int>(count - received, static_cast<int>(held.size()));
        for (int i = 0; i < n; ++i)
            buffer[received + i] = static_cast<std::uint8_t>(held.at(i));
        held.remove(0, n);
        received += n;
        lastTrafficMs_ = nowMs;
    }
    return received;
}

int FakeSerialLine::discardHeldInput()
{
    // Arrivals due by now are taken first, so they are dropped and counted too.
    takeArrivals();
    const int dropped = opened ? static_cast<int>(held.size()) : 0;
    record({Op::Discard, dropped});
    if (dropped > 0)
        lastTrafficMs_ = nowMs;
    if (opened)
        held.clear();
    return dropped;
}

bool FakeSerialLine::waitForInput(int timeoutMs)
{
    record({Op::WaitForInput, timeoutMs});
    return waitForArrival(timeoutMs);
}

int FakeSerialLine::silentForMs()
{
    takeArrivals();
    if (opened && !held.isEmpty())
        return 0;
    // A negative stamp means no traffic yet, which is reported as the longest possible silence.
    return lastTrafficMs_ < 0 ? std::numeric_limits<int>::max() : int(nowMs - lastTrafficMs_);
}

// Unlike discardHeldInput(), this leaves the time of the last traffic alone, so silentForMs() does
// not restart.
void FakeSerialLine::purge()
{
    record({Op::Purge, 0});
    takeArrivals();
    held.clear();
}

void FakeSerialLine::close()
{
    record({Op::Close, 0});
    held.clear();
    opened = false;
}

void FakeSerialLine::pause(int ms)
{
    record({Op::Pause, ms});
    nowMs += std::max(ms, 0);
}

bool FakeSerialLine::recover(int minIntervalMs)
{
    record({Op::Recover, minIntervalMs});
    // Reopens only a closed line that was given a name before, and only while opening is set to
    // succeed. The interval is logged but does not delay the attempt.
    if (!opened && !openedName.isEmpty() && openSucceeds) {
        ++recoverAttempts;
        opened = true;
    }
    return opened;
}

lumetra::OpenFailure FakeSerialLine::openFailure() const
{
    // An open line, or one never asked to open, has no failure to report.
    if (opened || openedName.isEmpty())
        return {};
    lumetra::OpenFailure f = failure;
    // A test that sets no device gets the name last opened.
    if (f.device.isEmpty())
        f.device = openedName;
    return f;
}

void FakeSerialLine::setBoard(std::uint8_t identify, QByteArray sample)
{
    board = [identify, sample](std::uint8_t cmd) -> QByteArray {
        if (cmd == lumetra::IdentifyCommand)
            return identify == 0 ? QByteArray() : QByteArray(1, static_cast<char>(identify));
        if (cmd == lumetra::SampleCommand)
            return sample;
        return {};
    };
}

int FakeSerialLine::count(Op op) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [op](const Call& c) { return c.op == op; }));
}

std::vector<int> FakeSerialLine::values(Op op) const
{
    std::vector<int> out;
    for (const Call& c : calls)
        if (c.op == op)
            out.push_back(c.value);
    return out;
}
