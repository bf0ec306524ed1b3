#pragma once
// Why the chosen port is not working, as a value: what happened and its
// details. The engine keeps the latest; each client words it in its own
// terms (the window's notice line in German, PortReasonNotice below; the
// recorder on the terminal).

#include "open_failure.h"
#include "serial_line.h"

#include <QString>

namespace lumetra {

struct PortReason {
    enum class Code {
        None,            // the port works, as far as the line can tell
        OpenFailed,      // it did not open, or its device went away since
        RepliesDelayed,  // its adapter holds the board's replies back
        Problem,         // the caller's own words (the simulated board did not start)
    };
    Code code = Code::None;
    QString comName;        // the name chosen: "COM1", or a device
    OpenFailure failure;    // OpenFailed: the device, errno's code, the system's text
    LockOwner holder;       // OpenFailed by EBUSY: who holds the device, when known
    QString device;         // the device behind the name, as the line found it
    int replyDelayMs = -1;  // RepliesDelayed: about how long, in ms
    QString problem;        // Problem: as the caller said it

    bool failed() const { return code != Code::None; }
};

// The window's notice for `reason`, in German; empty for Code::None.
QString PortReasonNotice(const PortReason& reason);

}  // namespace lumetra
