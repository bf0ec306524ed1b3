#pragma once
// Which device each of the COM items COM1..COM8 stands for. The table is
// chosen once at start and then stays fixed, so the COM menu matches it and
// a device that goes away and comes back is reopened under the same name.
//
// On Linux a COM number that nobody named on purpose (--comN or LUMETRA_COMn)
// takes the next serial port the system reports: USB and ACM adapters first,
// then the built-in ports, each group in name order. Elsewhere on Unix such a
// number is /dev/ttyS<n-1>; on Windows the COM names are the system's own.

#include <QList>
#include <QString>

#include <array>

namespace lumetra {

constexpr int ComCount = 8;

// A serial port as the system reports it.
struct SystemPort {
    QString name;         // "ttyUSB0"
    QString location;     // "/dev/ttyUSB0": what is opened
    QString description;  // the system's words for it; may be empty
    bool usb = false;     // the system knows a USB vendor for it
};

// Devices named on purpose, COMn at index n-1; empty where none is named.
using NamedDevices = std::array<QString, ComCount>;

// What COMn stands for: the device to open (empty: nothing) and the system's
// description of it (empty when unknown or named on purpose).
struct ComPort {
    QString device;
    QString description;
};
using ComTable = std::array<ComPort, ComCount>;

// A USB-serial or ACM adapter rather than a port built into the machine.
bool IsAdapter(const SystemPort& port);

// Adapters first, then the rest; within each group by name, numbers compared
// by value (ttyUSB2 before ttyUSB10).
QList<SystemPort> InComOrder(QList<SystemPort> ports);

// Named devices keep their COM number; every other COM number, in order,
// takes the next port of InComOrder(ports) that is not named already. COM
// numbers left over stand for nothing.
ComTable AssignComPorts(const NamedDevices& named, const QList<SystemPort>& ports);

// The devices named for COM1..COM8: an option's device where `fromOptions`
// has one, else the variable LUMETRA_COMn where it is set and not empty.
NamedDevices NamedComDevices(const NamedDevices& fromOptions = {});

// The serial ports the system reports now (QSerialPortInfo).
QList<SystemPort> SystemSerialPorts();

// The table for this platform, from the named devices and the system's ports.
ComTable ChooseComTable(const NamedDevices& named);

// COMn's device in the table; other names are returned unchanged.
QString DeviceInTable(const ComTable& table, const QString& comName);

// The COM names ("COM1".."COM8", in order) whose device exists now. On Windows
// the system's serial port names as they are listed.
QStringList AvailableComNames(const ComTable& table);

}  // namespace lumetra
