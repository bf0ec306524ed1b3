#pragma once
// The one clock format of the program: hh:mm:ss of whole seconds, used by the
// run clocks and the planned duration alike.

#include <QString>

namespace lumetra {

// hh:mm:ss of whole seconds, two digits each at least; hours unlimited.
// Negative counts show 00:00:00.
QString ClockText(long long seconds);

}  // namespace lumetra
