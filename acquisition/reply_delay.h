#pragma once
// Replies that come after the exchanges stopped waiting for them: a USB
// adapter holding bytes back until its latency timer runs out looks like an
// absent board (the link test never sees its answer in time). The display
// tick finds the stray bytes such replies leave; then it measures how long
// the board's answer really takes, and the window names the delay.

#include "serial_line.h"

#include <QString>

#include <functional>

namespace lumetra {

// How long the link test gives the board's answer: its pause and its wait.
constexpr int LinkAnswerWaitMs = 1 + 7;
// How long a measurement waits for the answer at most.
constexpr int ReplyDelayLimitMs = 250;

// Drops held input, sends the identify command and waits up to limitMs for
// the board's answer. Returns the milliseconds from the command to the
// answer by nowMs (a monotonic clock), or -1 when no answer came. Bytes that
// are not an answer are passed over.
int MeasureReplyDelay(SerialLine& line, int limitMs, const std::function<qint64()>& nowMs);

// What the display tick found, tick by tick, and whether the window says so.
// Written by the display tick alone, and reset by the port choice.
class ReplyDelayWatch {
public:
    // Before the tick's link test: `stray` bytes were held (they came after
    // the previous tick's exchanges stopped waiting). True when the tick
    // should measure now.
    bool strayFound(int stray);
    // The measurement's result (MeasureReplyDelay). Two late ones in a row
    // name the delay (the smaller of them).
    void measured(int ms);
    // After the link test: a tick without stray bytes whose answer came in
    // time ends the notice.
    void linkAnswered(bool answered);
    // A new port: nothing known.
    void reset();

    // The delay the window names, or -1.
    int delayMs() const { return delayMs_; }

private:
    int delayMs_ = -1;
    int lastLateMs_ = -1;  // the latest measurement, when it was late
    bool strayThisTick_ = false;
};

// "The adapter on COM1 (/dev/ttyUSB0) delays replies by about 17 ms ..." with
// the remedy; empty when delayMs < 0.
QString ReplyDelayNotice(const QString& comName, const QString& device, int delayMs);

}  // namespace lumetra
