#pragma once
// A scripted serial line: no real waiting. A board model answers each sent
// byte by appending bytes to the held input; every operation is recorded.
// Time is a counter: pauses and waits that run out advance it, and bytes
// scheduled with arriveAt() are held from their time on, so a test can lay
// replies, bursts and pauses exactly where the program looks.

#include "protocol.h"
#include "serial_line.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <vector>

class FakeSerialLine : public lumetra::SerialLine {
public:
    enum class Op { Open, Settings, Dtr, Rts, Send, ReceiveByte, ReceiveBuffer, Discard, WaitForInput, Purge, Close,
                    Pause, Recover };
    struct Call {
        Op op;
        int value;  // byte sent, time-out, pause ms, DTR/RTS state, requested count
        qint64 atMs = 0;  // the line's time when the call began
    };

    // Bytes that arrive in answer to a sent byte (appended to the held input).
    std::function<QByteArray(std::uint8_t)> board;
    QByteArray held;
    bool opened = false;
    bool openSucceeds = true;
    QString openedName;
    std::vector<Call> calls;
    // Sees every call as it is made; outlives the line when the test keeps it.
    std::function<void(const Call&)> observer;
    int recoverAttempts = 0;
    // The line's time in ms.
    qint64 nowMs = 0;
    // Why open() and recover() fail while openSucceeds is false (systemError
    // and systemText; the device is the name opened).
    lumetra::OpenFailure failure;
    // The USB identifiers of the device behind the line (an Arduino's, say).
    lumetra::UsbId usb;

    // `bytes` arrive at time `atMs` (after bytes scheduled earlier for the same time).
    void arriveAt(qint64 atMs, const QByteArray& bytes);

    void open(const QString& portName) override;
    void applySettings(const lumetra::LineSettings& settings) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    void sendByte(std::uint8_t byte) override;
    std::uint8_t receiveByte(int timeoutMs) override;
    int receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs) override;
    int discardHeldInput() override;
    bool waitForInput(int timeoutMs) override;
    int silentForMs() override;
    void purge() override;
    void close() override;
    void pause(int ms) override;
    bool isOpen() const override { return opened; }
    bool recover(int minIntervalMs) override;
    lumetra::OpenFailure openFailure() const override;
    QString device() const override { return openedName; }
    lumetra::UsbId usbId() const override { return opened ? usb : lumetra::UsbId{}; }

    // Convenience: a board that answers IdentifyCommand with `identify` (nothing
    // when 0) and SampleCommand with the given bytes.
    void setBoard(std::uint8_t identify, QByteArray sample);
    int count(Op op) const;
    void record(Call call);
    std::vector<int> values(Op op) const;

private:
    // Holds what has arrived by now.
    void takeArrivals();
    // Waits up to timeoutMs for the next arrival; true when something is held.
    bool waitForArrival(int timeoutMs);

    std::multimap<qint64, QByteArray> arrivals_;
    qint64 lastTrafficMs_ = -1;  // a byte sent or taken in; -1 before any
};
