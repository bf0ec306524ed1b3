#pragma once
// Which device each of the COM items COM1..COM8 stands for. The table is
// read again whenever the COM menu opens; a COM number, once given to a
// device, keeps it while the program runs, so a device that goes away and
// comes back is found under the same name, and one plugged in later takes
// the next free number.
//
// On Linux a COM number that nobody named on purpose (--comN or LUMETRA_COMn)
// takes the next serial port the system reports: USB and ACM adapters first,
// then the built-in ports, each group in name order. Elsewhere on Unix such a
// number is /dev/ttyS<n-1>; on Windows the COM names are the system's own.

#include "usb_board.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace lumetra {

constexpr int ComCount = 8;

// A serial port as the system reports it.
struct SystemPort {
    QString name;         // "ttyUSB0"
    QString location;     // "/dev/ttyUSB0": what is opened
    QString description;  // the system's words for it; may be empty
    bool usb = false;     // the system knows a USB vendor for it
    UsbId usbId;          // its USB identifiers, where the system gives them
};

// Devices named on purpose, COMn at index n-1; empty where none is named.
using NamedDevices = std::array<QString, ComCount>;

// One row of the table, what COMn stands for: the device to open (empty:
// nothing) and the system's description of it (empty when unknown or named on
// purpose). The line opened on it is LineCapture::ComPort (line_capture.h).
enum class ComPortKind { Unknown, Adapter, BuiltIn };

struct ComTableEntry {
    QString device;
    QString description;
    UsbId usbId;  // as the system reports the device; unknown when it does not
    // Unknown for a device named on purpose or not reported by the system.
    ComPortKind kind = ComPortKind::Unknown;
};
using ComTable = std::array<ComTableEntry, ComCount>;

// A USB-serial or ACM adapter rather than a port built into the machine.
bool IsAdapter(const SystemPort& port);

// Adapters first, then the rest; within each group by name, numbers compared
// by value (ttyUSB2 before ttyUSB10).
QList<SystemPort> InComOrder(QList<SystemPort> ports);

// Named devices keep their COM number, and so does every device `before`
// gave one; every COM number still free, in order, takes the next port of
// InComOrder(ports) that has none yet. COM numbers left over stand for
// nothing. A port's description is the latest the system gave.
ComTable AssignComPorts(const NamedDevices& named, const QList<SystemPort>& ports, const ComTable& before = {});

// The devices named for COM1..COM8: an option's device where `fromOptions`
// has one, else the variable LUMETRA_COMn where it is set and not empty.
NamedDevices NamedComDevices(const NamedDevices& fromOptions = {});

// The serial ports the system reports now (QSerialPortInfo).
QList<SystemPort> SystemSerialPorts();

// The table for this platform, from the named devices, the system's ports
// and the table so far.
ComTable ChooseComTable(const NamedDevices& named, const QList<SystemPort>& ports, const ComTable& before = {});
ComTable ChooseComTable(const NamedDevices& named);  // with the ports the system reports now

// COMn's device in the table; other names are returned unchanged.
QString DeviceInTable(const ComTable& table, const QString& comName);

// The COM names ("COM1".."COM8", in order) whose device exists now. On Windows
// the system's serial port names as they are listed.
QStringList AvailableComNames(const ComTable& table);

// The COM table while the program runs: refresh() reads the system's ports
// again (the scan is injectable for tests) and gives new ones the free COM
// numbers. Written by refresh() alone; one per window.
class LiveComTable {
public:
    using Scan = std::function<QList<SystemPort>()>;
    explicit LiveComTable(const NamedDevices& named, Scan scan = SystemSerialPorts);

    const ComTable& refresh();
    const ComTable& table() const { return table_; }

    // The COM names whose device is there: reported by the latest scan, or
    // present as a file (a device named on purpose, a link to one).
    QStringList availableNames() const;

private:
    NamedDevices named_;
    Scan scan_;
    QList<SystemPort> latest_;  // what the latest scan reported
    ComTable table_;
};

}  // namespace lumetra
