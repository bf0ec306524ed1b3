#pragma once
// The working state of Lumetra: the sample store and every flag, counter and
// value the handlers share. One instance lives in the main window; tests make
// their own. Everything here is touched on the user-interface thread only.
//
// Who writes what: every group below names the files that write its fields
// ("written by"); everyone else takes the state as const and only reads.
// acquisition/ writes the store and the run, params/ the interval, duration
// and calibration, display/ the link, plot and clock fields, alarms/ the
// alarm fields, and the window (app/form1_port.cpp) the port alone. The window's
// other handlers change the state only through those files' functions.
// The run itself is one value, CurrentRun (run.h); restoring a journal or
// reading a data file gives a Run of its own, never touches this state.

#include "run.h"
#include "sample_record.h"

#include "line_trust.h"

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
    // Written by acquisition: exchanges.cpp (record 0, single-shot records),
    // recording.cpp (clearing), demo_pattern.cpp (start-up contents, and
    // record 0's Ch1 while the monitor shows the simulated signal).
    SampleStore Samples{};

    // The run being taken, or the one on screen (the last one taken, or one
    // opened again). Written by acquisition/recording.cpp alone; the window
    // puts an opened run here through recording.cpp's ShowRun.
    Run CurrentRun;

    // Run state and counters.
    // Written by acquisition/recording.cpp: Recording, RunActive, CaptureDone,
    // SecondsPerRecord, SlowTickCount; SampleIndex (also acquisition/exchanges.cpp:
    // the live sample resets it to 0); RecordCount at a single shot and SlowMode
    // at REC (otherwise params/duration.cpp, from the up-downs).
    // Written by acquisition/exchanges.cpp: ReplyBuffer.
    // Written by display/link_status.cpp: DemoMode, MonitorTickCount, LinkAnnounced.
    // Written by app/form1_port.cpp (port choice and closing): PortClosed, PortName, ComPort.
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
    std::unique_ptr<SerialLine> ComPort;  // the open line, created per port choice (a COM table row is a ComTableEntry)

    // Capture progress of the run being taken. Written by acquisition/recording.cpp,
    // down to RunLineTrust.
    // The capture period (counted from 1 at REC) of the run's last exchange; 0 before it.
    std::int64_t LastCapturePeriod = 0;
    // When that exchange's receive ended.
    std::chrono::steady_clock::time_point LastReplyTaken{};
    // What the run's exchanges showed of the line: whether the next reply can
    // be taken as its own command's (line_trust.h).
    LineTrust RunLineTrust;

    // Sampling interval: IntervalMs alone when not 0, else minutes and seconds.
    // Written by params/duration.cpp.
    int IntervalMs = 200;
    int IntervalSec = 0;
    int IntervalMin = 0;

    // Timing of a run; date-times count days, the fraction being the time of day.
    // Written by params/duration.cpp: RunDuration, TotalSeconds. Written by
    // display/clock_text.cpp (REC and the display tick): StartTime,
    // ElapsedTime, RemainingSeconds, LastShownTick.
    double StartTime = 0.0;
    double ElapsedTime = 0.0;
    double RunDuration = 0.0;
    double TotalSeconds = 0.0;
    int RemainingSeconds = 0;
    int LastShownTick = 0;

    // Plot state. Written by display/plot.cpp.
    int MonitorX = 0;
    std::array<int, 4> LastPlotted{};
    double PixelsPerRecord = 0.0;

    // Calibration. Written by params/calibration_file.cpp.
    double CalFactor = 0.01965;  // volts per converter count
    int LastCalPosition = 100;

    // Alarms and speech. Written by alarms/alarm_checks.cpp.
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
