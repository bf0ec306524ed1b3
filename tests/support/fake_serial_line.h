#pragma once
// A scripted serial line: no real waiting. A board model answers each sent
// byte by appending bytes to the held input; every operation is recorded.

#include "serial_line.h"

#include <QByteArray>

#include <functional>
#include <vector>

class FakeSerialLine : public lumetra::SerialLine {
public:
    enum class Op { Open, Settings, Dtr, Rts, Send, ReceiveByte, ReceiveBuffer, Discard, Purge, Close, Pause, Recover };
    struct Call {
        Op op;
        int value;  // byte sent, time-out, pause ms, DTR/RTS state, requested count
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
    // Why open() and recover() fail while openSucceeds is false (systemError
    // and systemText; the device is the name opened).
    lumetra::OpenFailure failure;

    void open(const QString& portName) override;
    void applySettings(const lumetra::LineSettings& settings) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    void sendByte(std::uint8_t byte) override;
    std::uint8_t receiveByte(int timeoutMs) override;
    int receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs) override;
    int discardHeldInput() override;
    void purge() override;
    void close() override;
    void pause(int ms) override;
    bool isOpen() const override { return opened; }
    bool recover(int minIntervalMs) override;
    lumetra::OpenFailure openFailure() const override;
    QString device() const override { return openedName; }

    // Convenience: a board that answers identify with `identify` and the sample
    // command with the four given bytes.
    void setBoard(std::uint8_t identify, QByteArray sample);
    int count(Op op) const;
    void record(Call call);
    std::vector<int> values(Op op) const;
};
