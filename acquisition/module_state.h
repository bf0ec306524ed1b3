#pragma once
// The engine's working state: the sample store and every flag, counter and
// value a run and the display share. The engine holds the one instance in a
// running program (engine/engine.h) on the thread it was made on; the window
// and the recorder read it through Engine::state(). The line thread keeps
// its own, smaller state of a run being taken (line_capture.h); the two meet
// only through values: RunSetup in, RecordBatch and the other replies out
// (engine/line_values.h). Tests make their own.
//
// Who writes what: the interval, the calibration, the alarms and the link
// are parts of their own (below), each taken by non-const reference only by
// the functions of its one file. The rest names, for each field, the
// functions that write it and their files ("written by"); everyone else
// takes the state as const and only reads. The store, the run and the
// cursor have writers in more than one file, each for a reason given at the
// field.
// The run itself is one value, CurrentRun (run.h); restoring a journal or
// reading a data file gives a Run of its own, never touches this state.

#include "run.h"
#include "sample_record.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>

namespace lumetra {

// Record 0 is the live record; the single shot's burst lands in records
// 1..1000 before it becomes the run, and the start-up demonstration fills the
// first records. The store holds MaxRecordCount + 1 records.
using SampleStore = std::array<SampleRecord, MaxRecordCount + 1>;

// The parts below are each written in one file, by the functions that take
// them by non-const reference there; everyone else reads them as const.

// The measurement parameters. Written by params/duration.cpp: the interval
// (IntervalMs alone when not 0, else minutes and seconds; SetMinutes,
// SetSeconds, SetMilliseconds), RecordCount (the up-down, and the burst's
// 1000 after a single shot), SlowMode (the interval edits, and the same rule
// again at REC), the planned duration (UpdatePlannedDuration: RunDuration in
// days, TotalSeconds).
struct Interval {
    int IntervalMs = 200;
    int IntervalSec = 0;
    int IntervalMin = 0;
    int RecordCount = 300;
    bool SlowMode = false;
    double RunDuration = 0.0;
    double TotalSeconds = 0.0;
};

// Calibration. Written by params/calibration_file.cpp: CalFactor
// (LoadCalibration at start, CalibrationClick), LastCalPosition
// (CalibrationClick).
struct Calibration {
    double CalFactor = 0.01965;  // volts per converter count
    int LastCalPosition = 100;
};

// Alarms and speech. Written by alarms/alarm_checks.cpp: AlarmMode
// (SetAlarmThreshold, ClearAlarms), AlarmHi and AlarmLo (SetAlarmThreshold),
// OverrangeActive and UnderrangeActive (LatchSpokenAlarm once the
// announcement was spoken, ClearAlarms), LastSpoken (NoteSpokenValue once
// the value was spoken).
struct Alarms {
    bool AlarmMode = false;
    double AlarmHi = 5.0;  // volts
    double AlarmLo = 0.0;  // volts
    bool OverrangeActive = false;  // the HI alarm's latch, not the top-of-range lamp
    bool UnderrangeActive = false;
    QString LastSpoken;
};

// What the display tick's link test showed. Written by ApplyLinkResult
// (engine/link_status.cpp).
struct Link {
    bool DemoMode = true;  // no board answers: channel 1 is simulated
    int MonitorTickCount = 0;
    bool LinkAnnounced = true;
};

struct ModuleState {
    // Written by acquisition, several steps each at its own moment and record
    // range, since the live record, the burst and the start-up contents all
    // land in the store: FillDemoPattern (demo_pattern.cpp) at start;
    // TakeLiveRecord (recording.cpp) record 0 at each monitor tick, then
    // SimulateLiveChannel1 (demo_pattern.cpp) its Ch1 while no board answers;
    // StoreSingleShot (recording.cpp) Ch1 of records 1..1000; ClearRecords
    // (here) through BeginSingleShot and ReturnToMonitor (recording.cpp).
    SampleStore Samples{};

    // The run being taken, or the one on screen (the last one taken, or one
    // opened again). Written by acquisition/recording.cpp, and by
    // engine/line_values.cpp with the records the line took; an opened run
    // comes here through recording.cpp's MakeShownRun.
    Run CurrentRun;

    // Run state and counters.
    // Written by acquisition/recording.cpp (BeginRun, EndRunEarly,
    // Begin/FinishSingleShot, FinishRun, ReturnToMonitor, MakeShownRun, RunSaved,
    // SaveCancelled): Recording, RunActive, CaptureDone, SecondsPerRecord.
    // Two writers, each a step of its own: SampleIndex and SlowTickCount by
    // recording.cpp (0 at REC, and the live record sets SampleIndex to 0) and
    // by ApplyCapturedRecords (engine/line_values.cpp) as the line reports its
    // cursor.
    // Written by the port choice (Engine::choosePort and closePort,
    // engine/engine.cpp): PortName and PortClosed. The line itself is the
    // line thread's (line_capture.h).
    int SampleIndex = 0;
    bool Recording = false;
    bool RunActive = false;
    bool CaptureDone = false;
    int SecondsPerRecord = 0;
    int SlowTickCount = 0;
    bool PortClosed = true;
    QString PortName;

    // Where the line's capture of the run stands, as its latest report said.
    // Written by BeginRun (recording.cpp, 0 at REC) and ApplyCapturedRecords
    // (engine/line_values.cpp).
    // The capture period (counted from 1 at REC) of the run's last exchange; 0 before it.
    std::int64_t LastCapturePeriod = 0;
    // What the records' send times count from: the capture clock's origin.
    std::chrono::steady_clock::time_point RunOrigin{};

    Interval interval;

    // Where the monitor trace stands (its pixel column), which the simulated
    // channel 1 follows. Written by StepMonitorTrace (demo_pattern.cpp).
    int MonitorX = 0;

    Calibration calibration;
    Alarms alarms;
    Link link;

    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;
};

// Sets all four channels of store records first..last (both included) to 0.
void ClearRecords(ModuleState& state, int first, int last);

}  // namespace lumetra
