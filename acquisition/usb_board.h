#pragma once
// Boards Lumetra knows by their USB identifiers: an Arduino Uno, and the
// USB-serial chips of a Nano and its copies (CH340, FTDI). Each of them
// resets the board when its port is opened (the DTR line pulses the reset
// pin), and the bootloader holds the firmware back for a second or two.

#include <QString>
#include <QtGlobal>

namespace lumetra {

// A serial port's USB vendor and product identifiers; both 0 when the port
// is no USB device or the system does not say.
struct UsbId {
    quint16 vendor = 0;
    quint16 product = 0;
    bool known() const { return vendor != 0 || product != 0; }
    friend bool operator==(const UsbId& a, const UsbId& b) { return a.vendor == b.vendor && a.product == b.product; }
};

enum class UsbBoard { None, ArduinoUno, Ch340, Ftdi };

UsbBoard UsbBoardOf(const UsbId& id);

// Opening such a port restarts the board on it.
bool ResetsWhenOpened(UsbBoard board);

// The COM item's words for the board ("Arduino Uno (USB 2341:0043)"); empty
// for a port that is none of them.
QString UsbBoardHint(const UsbId& id);

// The identifiers the system gives for `device` (a link to it included).
UsbId UsbIdOfDevice(const QString& device);

}  // namespace lumetra
