#pragma once
// The real serial line with a stopwatch on every buffer receive (the capture
// step's read), noting which record the step was taking: a run's exchanges can
// then be laid beside the board's command log, one command per exchange. The
// line thread writes, the test reads: the list is kept under a lock.

#include "monotonic_clock.h"
#include "qt_serial_line.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct TimedReceive {
    qint64 startNs = 0;  // CLOCK_MONOTONIC, as the board's log
    qint64 endNs = 0;
    int count = 0;
    int received = 0;
    int timeoutMs = 0;
    int record = -1;  // the record the capture step was taking

    // Short, and the receive lasted at least its time-out: its last wait ran out.
    bool waitedOut() const { return received < count && endNs - startNs >= qint64(timeoutMs) * 1000000; }
};

class TimedLine final : public lumetra::SerialLine {
public:
    // Tells the record the capture step is taking; set by the window's owner.
    std::function<int()> recordOf;
    // Holds the line thread for `stallMs` right after the reply of record
    // `stallAtRecord` (once), as a stall of the machine would: the figures of
    // a run that must catch up. Any thread may set them.
    std::atomic<int> stallAtRecord{-1};
    std::atomic<int> stallMs{0};

    lumetra::QtSerialLine& real() { return real_; }
    // The USB identifiers the line reports in place of the device's own (a
    // pseudo-terminal has none): a test's board then passes for an Arduino.
    void setUsbId(const lumetra::UsbId& id) { usbId_ = id; }
    QList<TimedReceive> receives() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return receives_;
    }

    // The buffer receives that started after `ns`.
    QList<TimedReceive> receivesSince(qint64 ns) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        QList<TimedReceive> out;
        for (const TimedReceive& r : receives_)
            if (r.startNs >= ns)
                out << r;
        return out;
    }

    void open(const QString& portName) override { real_.open(portName); }
    void applySettings(const lumetra::LineSettings& settings) override { real_.applySettings(settings); }
    void setDtr(bool on) override { real_.setDtr(on); }
    void setRts(bool on) override { real_.setRts(on); }
    void sendByte(std::uint8_t byte) override { real_.sendByte(byte); }
    std::uint8_t receiveByte(int timeoutMs) override { return real_.receiveByte(timeoutMs); }
    int receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs) override
    {
        TimedReceive r;
        r.count = count;
        r.timeoutMs = timeoutMs;
        r.record = recordOf ? recordOf() : -1;
        r.startNs = MonotonicNs();
        r.received = real_.receiveBuffer(buffer, count, timeoutMs);
        r.endNs = MonotonicNs();
        if (r.record >= 0 && r.record == stallAtRecord.load()) {
            stallAtRecord = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs.load()));
        }
        std::lock_guard<std::mutex> lock(mutex_);
        receives_ << r;
        return r.received;
    }
    int discardHeldInput() override { return real_.discardHeldInput(); }
    bool waitForInput(int timeoutMs) override { return real_.waitForInput(timeoutMs); }
    int silentForMs() override { return real_.silentForMs(); }
    void purge() override { real_.purge(); }
    void close() override { real_.close(); }
    void pause(int ms) override { real_.pause(ms); }
    bool isOpen() const override { return real_.isOpen(); }
    bool recover(int minIntervalMs) override { return real_.recover(minIntervalMs); }
    lumetra::OpenFailure openFailure() const override { return real_.openFailure(); }
    QString device() const override { return real_.device(); }
    lumetra::UsbId usbId() const override { return usbId_.known() ? usbId_ : real_.usbId(); }

private:
    lumetra::QtSerialLine real_;
    lumetra::UsbId usbId_;
    mutable std::mutex mutex_;
    QList<TimedReceive> receives_;
};
