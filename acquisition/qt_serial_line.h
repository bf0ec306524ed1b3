#pragma once
// SerialLine over QSerialPort. QSerialPort's read buffer is the held input.
// Closes itself at the first error other than a time-out (an unplugged
// device), after which it behaves as a port that failed to open until
// recover() reopens it.
// A COM name is opened as the device its table gives; without a table, as
// com_names.h looks it up at that moment.
// Every open (the first and each reopening) asks the driver for low latency
// (low_latency.h); a device that refuses is used as it is.

#include "com_table.h"
#include "serial_line.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include <functional>
#include <memory>

namespace lumetra {

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine();
    explicit QtSerialLine(const ComTable& table);
    ~QtSerialLine() override;

    void open(const QString& portName) override;
    void applySettings(const LineSettings& settings) override;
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
    bool isOpen() const override;
    bool recover(int minIntervalMs) override;
    OpenFailure openFailure() const override;
    QString device() const override;
    UsbId usbId() const override;

    // What asks the driver for low latency at each open; RequestLowLatency
    // unless a test puts its own here. Gets the open device's handle.
    void setLowLatencyRequest(std::function<bool(qintptr)> request);
    // The driver took the request at the latest open.
    bool lowLatency() const;

    // How many times the line closed itself after a device error (for tests).
    int lostCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace lumetra
