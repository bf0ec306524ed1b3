#pragma once
// What the recorder says about a port, a board and a trigger, in English
// terminal terms: built from the engine's values (port_reason.h, the trigger
// setting, the latest sample), never from the window's German sentences.
// Plain text functions.

#include "calibration_file.h"
#include "port_reason.h"
#include "run_keeper.h"
#include "sample_record.h"
#include "trigger_setting.h"
#include "units.h"

#include <QString>

namespace lumetra {

// "COM1 (/dev/ttyUSB0)", or the device alone where it is what was named.
QString PortWithDevice(const QString& portName, const QString& device);

// The port did not open, or went away before the run began: why, what to do,
// and that the recorder exits. Empty for a reason that is no failure to open.
QString PortExitReason(const PortReason& reason);

// No board answers on the port: what to check, and that the recorder exits.
// An adapter known to hold replies back is named as the cause.
QString NoBoardExitReason(const QString& portName, const QString& device, const PortReason& reason);
// A board that restarts when its port is opened (an Arduino) and is waited for.
QString BoardRestartingLine(const QString& portName);

// The port went wrong while the run goes on: "/dev/ttyUSB0 is gone: ...".
// Empty for Code::None.
QString PortTroubleDuringRun(const PortReason& reason);

// "waiting for CH1 > 2.50 V, now 1.82 V": the trigger and the latest reading
// of its channel, in the channel's shown unit, with a decimal point.
QString TriggerWaitLine(const TriggerSetting& trigger, Unit unitMenu, double calFactor, const SampleRecord& latest);

// The calibration file `path` cannot be used: why, and what follows. A file
// named with --calibration must be right (the recorder exits); the working
// folder's is passed over for the built-in `factor`, as the window does.
QString CalibrationReason(const QString& path, const CalibrationLoad& load, bool named, double factor);

// Why no run journal is kept, and what that means for the run.
QString NoJournalReason(RunKeeper::Slot slot, RunKeeper::SlotTrouble trouble, const QString& folder);

// The run journal failed in the middle of the run: the run goes on in memory.
QString JournalFailedDuringRun(const RunKeeper::JournalFailure& failure);

// The finished run could not be filed among the kept runs: where it is.
QString FilingFailedReason(const RunKeeper::FilingFailure& failure, const QString& dataFolder);

// `path` (given as --`option`) could not be written: the system's reason
// from `failed`, and that the run stays kept.
QString FileNotWrittenReason(const QString& option, const QString& path, const Outcome& failed);

// Why the trigger setting cannot be used, in the command line's terms.
QString TriggerRefusal(const TriggerFault& fault);

// "Triggered: the run begins." and, where the trigger came before the ring
// was full, how many of the pre-trigger records asked for open the run.
QString TriggeredLine(int preTriggerKept, int preTriggerAsked);

}  // namespace lumetra
