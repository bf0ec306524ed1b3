#pragma once
// A record's interval: the either-or of its parts, and its longest value.

#include <QtGlobal>

namespace lumetra {

// The longest interval of a record the controls can set: 59 min 59 s.
constexpr qint64 MaxIntervalMs = (59 * 60 + 59) * 1000;

// A record's interval in milliseconds: `intervalMs` alone when not 0, else
// the minutes and seconds.
constexpr qint64 RecordIntervalMs(int intervalMs, int intervalMin, int intervalSec)
{
    return intervalMs != 0 ? qint64(intervalMs) : (qint64(intervalMin) * 60 + intervalSec) * 1000;
}

}  // namespace lumetra
