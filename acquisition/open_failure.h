#pragma once
// Why a serial device did not open, in the user's words. The line tells the
// cause (serial_line.h, OpenFailure); this finds it from the device itself
// and says it with the remedy. Plain code: the window only shows the text.

#include "serial_line.h"

#include <QString>

namespace lumetra {

// errno's code for why `device` did not open, found from the device itself:
// ENOENT when it is not there (a dangling link counts as not there), EACCES
// when this user may not read and write it, EBUSY when the port object
// reported a permission error although the user may use the device (another
// program holds it: its lock file or the terminal's exclusive mode); 0 when
// none of these holds.
int OpenFailureCause(const QString& device, bool permissionReported);

// Who holds `device` by its serial lock file: the program's name (may be
// empty) and its process; pid 0 when there is no such lock or it says nothing.
struct LockOwner {
    QString program;
    qint64 pid = 0;
    bool known() const { return pid > 0; }
};
LockOwner LockOwnerOf(const QString& device);

// The lock owner in the window's words, "name (Prozess N)"; empty when unknown.
QString LockHolderText(const LockOwner& owner);

// LockHolderText(LockOwnerOf(device)).
QString LockHolder(const QString& device);

// "COM1 (/dev/ttyUSB0) cannot be opened: no permission. ..." with the remedy
// for the cause. For no permission it names the group that owns the device
// (read from the device); for a device in use, the holder when known.
QString OpenFailureNotice(const QString& comName, const OpenFailure& failure, const QString& holder = QString());

}  // namespace lumetra
