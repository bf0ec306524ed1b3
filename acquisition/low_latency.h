#pragma once
// USB serial adapters on FTDI chips hold received bytes back until their
// latency timer runs out (16 ms by default), longer than the exchanges wait
// for a reply. On Linux the driver shortens the timer to 1 ms for any user
// who asks for low latency on the open device.

#include <QtGlobal>

namespace lumetra {

// Asks the driver of the open serial device `handle` (a file descriptor) for
// low latency. True when the driver took it; false where it refuses (a
// pseudo-terminal, a built-in port) or the system has no such request, which
// leaves the device as it was.
bool RequestLowLatency(qintptr handle);

}  // namespace lumetra
