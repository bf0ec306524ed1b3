#pragma once
// An adapter's stable name: the link the system keeps for it under
// /dev/serial/by-id, named after its maker and serial number, which stays
// the same whichever ttyUSB number the adapter gets when it is plugged in.

#include <QString>

namespace lumetra {

inline const QString SerialByIdFolder = QStringLiteral("/dev/serial/by-id");

// The link in `byIdFolder` that leads to `device` (itself such a link, or
// the device it leads to); empty when none does or the device is not there.
QString StableDeviceName(const QString& device, const QString& byIdFolder = SerialByIdFolder);

// Whether the two names lead to the same file (both must exist).
bool SameDevice(const QString& a, const QString& b);

}  // namespace lumetra
