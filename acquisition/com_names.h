#pragma once
// COM port names and the devices behind them, looked up anew at each call:
// on Windows a COM name is the system's own; elsewhere LUMETRA_COMn names the
// device when set, else COMn is /dev/ttyS<n-1>. The program itself keeps a
// table instead (com_table.h); tests and benches that set the
// variables as they go use these.

#include <QString>
#include <QStringList>

namespace lumetra {

// 1..8 for "COM1".."COM8", else 0.
int ComNumber(const QString& name);

// Device path (or system port name) to open for "COM1".."COM8"; other names
// are returned unchanged.
QString DeviceForComName(const QString& comName);

// The COM names ("COM1".."COM8", in order) whose mapped device exists.
// On Windows: the system's serial port names as QSerialPortInfo lists them.
QStringList AvailableComNames();

// Joins names with commas; a name holding a blank, a control character, a
// comma or a double quote is enclosed in double quotes (quotes doubled).
QString JoinPortNames(const QStringList& names);

}  // namespace lumetra
