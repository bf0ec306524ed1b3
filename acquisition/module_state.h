#pragma once
// The working state of Lumetra: the sample store and every flag, counter and
// value a run and the display share. Two instances live in a running program,
// each on one thread: the engine's (engine/engine.h, the thread the engine was
// made on), which the window and the recorder read through Engine::state(),
// and the line worker's (engine/line_worker.h, the line thread), which holds
// the open line and a run's capture progress. The two meet only through
// values: RunSetup in, RecordBatch and the other replies out
// (engine/line_values.h). Tests make their own.
//
// Who writes what: every group below names, for each field, the functions
// that write it and their files ("written by"); everyone else takes the state
// as const and only reads. acquisition/ writes the store and the run, params/
// the interval, duration and calibration, engine/ the link fields and the
// port, alarms/ the alarm fields. The store and three fields have writers in
// more than one file, each for a reason given at the field.
// The run itself is one value, CurrentRun (run.h); restoring a journal or
// reading a data file gives a Run of its own, never touches this state.

#include "run.h"
#include "sample_record.h"

#include "line_trust.h"
#include "run_clock.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

namespace lumetra {

class SerialLine;

// Record 0 is the live record; the single shot's burst lands in records
// 1..1000 before it becomes the run, and the start-up demonstration fills the
// first records. The store holds MaxRecordCount + 1 records.
using SampleStore = std::array<SampleRecord, MaxRecordCount + 1>;

struct ModuleState {
    // Written by acquisition, several steps each at its own moment and record
    // range, since the live record, the burst and the start-up contents all
    // land in the store: FillDemoPattern (demo_pattern.cpp) at start;
    // ReadLiveSample (exchanges.cpp) record 0 at each monitor tick, then
    // SimulateLiveChannel1 (demo_pattern.cpp) its Ch1 while no board answers;
    // ReadSingleShot (exchanges.cpp) Ch1 of records 1..1000; ClearRecords
    // (here) through BeginSingleShot and ReturnToMonitor (recording.cpp).
    SampleStore Samples{};

    // The run being taken, or the one on screen (the last one taken, or one
    // opened again). Written by acquisition/recording.cpp alone; the window
    // puts an opened run here through recording.cpp's ShowRun.
    Run CurrentRun;

    // Run state and counters.
    // Written by acquisition/recording.cpp (BeginRun, TakeRunSample,
    // EndRunEarly, Begin/FinishSingleShot, FinishRun, ReturnToMonitor,
    // ShowRun, RunSaved, SaveCancelled): Recording, RunActive, CaptureDone,
    // SecondsPerRecord, SlowTickCount.
    // Two writers, each a step of its own: SampleIndex by recording.cpp, and
    // set to 0 by ReadLiveSample (exchanges.cpp), which never runs while a run
    // records; RecordCount by SetRecordCountAndDuration (params/duration.cpp,
    // the up-down) and FinishSingleShot (recording.cpp: the burst's 1000);
    // SlowMode by the interval edits (params/duration.cpp) and BeginRun, which
    // applies the same rule again at REC.
    // Written by ReadRunSample (acquisition/exchanges.cpp): ReplyBuffer.
    // Written by ApplyLinkResult (engine/link_status.cpp): DemoMode,
    // MonitorTickCount, LinkAnnounced.
    // Written by the port choice: in the engine's state PortName and
    // PortClosed (Engine::choosePort and closePort, engine/engine.cpp); in the
    // line worker's, ComPort and PortClosed (LineWorker::open and close,
    // engine/line_worker.cpp). The engine's ComPort stays empty.
    int SampleIndex = 0;
    int RecordCount = 300;
    bool Recording = false;
    bool RunActive = false;
    bool CaptureDone = false;
    bool SlowMode = false;
    int SecondsPerRecord = 0;
    int SlowTickCount = 0;
    std::array<std::uint8_t, 4> ReplyBuffer{};
    bool DemoMode = true;
    int MonitorTickCount = 0;
    bool LinkAnnounced = true;
    bool PortClosed = true;
    QString PortName;
    // The open line, created per port choice (a row of the COM table is a ComTableEntry).
    std::unique_ptr<SerialLine> ComPort;

    // Capture progress of the run being taken. Written by acquisition/recording.cpp:
    // TakeRunSample and BeginRun, ProveLineBeforeRun for RunLineTrust, and
    // StartRunClock for RunTiming's origin (its source of "now" is the steady
    // clock; tests give their own).
    // The capture period (counted from 1 at REC) of the run's last exchange; 0 before it.
    std::int64_t LastCapturePeriod = 0;
    // The periods that passed before the run's record 0 (StartRunAtTrigger):
    // a run started on a trigger counts its records from there; 0 at REC.
    std::int64_t RecordPeriodOffset = 0;
    // When that exchange's receive ended.
    std::chrono::steady_clock::time_point LastReplyTaken{};
    // What the run's exchanges showed of the line: whether the next reply can
    // be taken as its own command's (line_trust.h).
    LineTrust RunLineTrust;
    // What the records' send times count from: the capture timer's origin.
    RunClock RunTiming;

    // Sampling interval: IntervalMs alone when not 0, else minutes and seconds.
    // Written by params/duration.cpp: SetMinutes, SetSeconds, SetMilliseconds
    // (IntervalMs := 0 when whole seconds are set).
    int IntervalMs = 200;
    int IntervalSec = 0;
    int IntervalMin = 0;

    // The planned run duration. Written by UpdatePlannedDuration
    // (params/duration.cpp): RunDuration (days), TotalSeconds.
    double RunDuration = 0.0;
    double TotalSeconds = 0.0;

    // Where the monitor trace stands (its pixel column), which the simulated
    // channel 1 follows. Written by StepMonitorTrace (demo_pattern.cpp).
    int MonitorX = 0;

    // Calibration. Written by params/calibration_file.cpp: CalFactor
    // (LoadCalibration at start, CalibrationClick), LastCalPosition
    // (CalibrationClick).
    double CalFactor = 0.01965;  // volts per converter count
    int LastCalPosition = 100;

    // Alarms and speech. Written by alarms/alarm_checks.cpp: AlarmMode
    // (SetAlarmThreshold, ClearAlarms), AlarmHi and AlarmLo (SetAlarmThreshold),
    // OverrangeActive and UnderrangeActive (LatchSpokenAlarm once the
    // announcement was spoken, ClearAlarms), LastSpoken (NoteSpokenValue once
    // the value was spoken).
    bool AlarmMode = false;
    double AlarmHi = 5.0;  // volts
    double AlarmLo = 0.0;  // volts
    bool OverrangeActive = false;  // the HI alarm's latch, not the top-of-range lamp
    bool UnderrangeActive = false;
    QString LastSpoken;

    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;
};

// Sets all four channels of store records first..last (both included) to 0.
void ClearRecords(ModuleState& state, int first, int last);

}  // namespace lumetra
