/*
 * Reads a setup file into recorder defaults, or gives the reason it was refused; an interval, unit
 * or trigger the setup lacks stays unset.
 */
#include "record_setup.h"

#include "setup_file.h"
#include "setup_settings.h"

namespace lumetra {

RecordSetupRead ReadRecordSetup(const QString& path)
{
    RecordSetupRead result;
    const SetupRead read = ReadSetupFile(path);
    if (!read.setup) {
        result.why = SetupRefusalEnglish(path, read.problems);
        return result;
    }
    const Setup& s = *read.setup;
    RecordSetupDefaults d;
    d.title = s.title;
    if (s.port) {
        // The device name wins; without one the number is cut from the COM name, so "COM3" gives
        // 3.
        d.port = s.port->device;
        if (d.port.isEmpty() && !s.port->com.isEmpty())
            d.com = s.port->com.mid(3).toInt();
    }
    if (s.interval)
        d.interval = RecordInterval{s.interval->milliseconds, s.interval->minutes, s.interval->seconds};
    d.count = s.recordCount;
    if (s.unit)
        d.unit = UnitOf(*s.unit);
    // A trigger switched off counts as none.
    if (s.trigger && s.trigger->on)
        d.trigger = TriggerOf(*s.trigger);
    result.defaults = d;
    return result;
}

}  // namespace lumetra
