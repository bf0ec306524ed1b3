#pragma once
// The serial line to the converter board. No operation reports an error: a
// line that is not open skips sends and yields 0 from every receive at once.
// Used on the user-interface thread only.

#include "usb_board.h"

#include <QString>

#include <cstdint>

namespace lumetra {

struct LineSettings {
    int baudRate = 19200;
    int dataBits = 8;
    char parity = 'N';      // 'N' none, 'E' even, 'O' odd
    int stopBitCode = 0;    // 0 one, 1 one and a half, 2 two
    bool softwareFlow = false;
    bool hardwareFlow = false;
};

// Why the latest attempt to open the line failed. Empty (no device) while
// the line is open or was never opened by name.
struct OpenFailure {
    QString device;       // the device that was tried
    int systemError = 0;  // errno's code for the cause: ENOENT (not there),
                          // EACCES (no permission), EBUSY (in use); 0 when
                          // none of these, systemText then tells
    QString systemText;   // the system's own words for it
    bool failed() const { return !device.isEmpty(); }
};

class SerialLine {
public:
    virtual ~SerialLine() = default;

    // Opens the named port ("COM1".."COM8") for exclusive use and discards
    // anything that arrived before. On failure the line stays closed.
    virtual void open(const QString& portName) = 0;
    virtual void applySettings(const LineSettings& settings) = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;

    // Returns once the byte has been handed to the driver.
    virtual void sendByte(std::uint8_t byte) = 0;
    // Oldest held byte at once, else waits up to timeoutMs; 0 when nothing came.
    virtual std::uint8_t receiveByte(int timeoutMs) = 0;
    // Fills buffer[0..count) from held and new input; each wait lasts at most
    // timeoutMs and the first empty wait ends it. Unfilled positions keep their
    // contents, input beyond count stays held. Returns the bytes received.
    virtual int receiveBuffer(std::uint8_t* buffer, int count, int timeoutMs) = 0;
    // Drops the input held so far, taken in already or still with the driver,
    // and returns how many bytes that was. Costs no wait.
    virtual int discardHeldInput() = 0;
    // True as soon as input is held (at once when some already is), false when
    // timeoutMs passed without any. Takes nothing.
    virtual bool waitForInput(int timeoutMs) = 0;
    // How long the line has been silent: nothing is held now, and nothing was
    // sent or taken in for that many ms (INT_MAX before any traffic). 0 while
    // input is held.
    virtual int silentForMs() = 0;
    // Discards held input and everything queued in both directions.
    virtual void purge() = 0;
    // Purges, drops RTS and DTR, closes.
    virtual void close() = 0;

    // The fixed pauses of the exchanges. A scripted line counts them instead of sleeping.
    virtual void pause(int ms) = 0;

    virtual bool isOpen() const = 0;

    // Recovery after the device went away (or never opened): when the line is
    // not open and was opened by name, and at least minIntervalMs passed since
    // the last attempt, reopen the same name with the same settings, DTR and RTS.
    // Returns true when the line is open afterwards.
    virtual bool recover(int minIntervalMs) = 0;

    // Why the line did not open at its latest attempt (open() or recover()).
    // The exchanges never look at it; the window shows it.
    virtual OpenFailure openFailure() const { return {}; }
    // The device the name opened stands for; empty when not known.
    virtual QString device() const { return QString(); }
    // The USB identifiers of the device the latest open reached; unknown
    // when it is no USB device, did not open, or the system does not say.
    virtual UsbId usbId() const { return {}; }
};

}  // namespace lumetra
