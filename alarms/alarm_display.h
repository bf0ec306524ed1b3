#pragma once
// What the window shows of the HI/LO alarms beside channel 1's readout: the
// limits in force and whether channel 1 stands beyond one of them now. The
// comparison is the alarm checks' own (alarm_checks.h), so the mark and the
// spoken alarm never disagree; unlike the spoken alarm the mark needs no
// speech and is not latched: it follows the reading.

#include "module_state.h"
#include "units.h"

#include <QChar>
#include <QString>

namespace lumetra {

// Channel 1 beyond the limits now; both false while the alarms are off.
struct AlarmMarks {
    bool overHi = false;
    bool underLo = false;
    bool any() const { return overHi || underLo; }
    bool operator==(const AlarmMarks& other) const
    {
        return overHi == other.overHi && underLo == other.underLo;
    }
};

// The HI and LO checks for channel 1's raw reading, as CheckAlarms makes them.
AlarmMarks CurrentAlarmMarks(const Alarms& alarms, const Calibration& calibration, int rawCh1);

// "HI 3,00 V · LO 1,00 V" in channel 1's unit as its readout shows it (on a
// temperature scale "HI 30,0°C · LO 10,0°C"); empty while the alarms are off.
// Both limits are in force once either was set.
QString AlarmLimitsText(const Alarms& alarms, Unit unit, QChar sep);

// "▲ HI", "▼ LO", both, or empty.
QString AlarmMarkText(const AlarmMarks& marks);

// The same for a screen reader, in words: "Kanal 1 über HI", ... or empty.
QString AlarmMarkDescription(const AlarmMarks& marks);
QString AlarmLimitsDescription(const Alarms& alarms, Unit unit, QChar sep);

}  // namespace lumetra
