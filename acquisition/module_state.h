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
// params/run_journal.cpp's RestoreRun fills a state of its own, never the
// window's.

#include "line_trust.h"

#include <QString>

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>

namespace lumetra {

class SerialLine;

// Raw converter readings of one record, exactly as the board sent them.
struct SampleRecord {
    std::uint8_t Ch1 = 0;
    std::uint8_t Ch2 = 0;
    std::uint8_t Ch3 = 0;
    std::uint8_t Ch4 = 0;
};

constexpr int MaxRecordCount = 32000;

// Record 0 is the live record; a run writes records 1..RecordCount, so the
// store holds MaxRecordCount + 1 records.
using SampleStore = std::array<SampleRecord, MaxRecordCount + 1>;

struct ModuleState {
    // Written by acquisition: exchanges.cpp (record 0, single-shot records),
    // recording.cpp (run records, clearing), demo_pattern.cpp (start-up
    // contents, and record 0's Ch1 while the monitor shows the simulated signal).
    SampleStore Samples{};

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
    std::unique_ptr<SerialLine> ComPort;  // the one serial line, created per port choice

    // Written by acquisition/recording.cpp, down to RunLineTrust.
    // Number of records the current or last run really holds (records 1..RunLength).
    // The planned count at REC, 1000 for a single shot, the records taken after STOP.
    // The finished run's plot and the data file cover records 0..RunLength, so they
    // never show records that were not measured.
    int RunLength = 0;
    // The planned record count of that run: its time axis on the plot.
    int RunAxisCount = 0;
    // The millisecond interval that run was taken with (0 in minutes and seconds):
    // the data file names it even when the up-downs changed since.
    int RunIntervalMs = 200;
    // Records of that run that hold no whole reply of their own: a reply that
    // came short, a period that passed without an exchange, or a reply followed
    // by bytes nobody asked for. They keep the previous values.
    std::bitset<MaxRecordCount + 1> WithoutWholeReply;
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
    bool OverrangeActive = false;
    bool UnderrangeActive = false;
    QString LastSpoken;

    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;
};

// Sets all four channels of records first..last (both included) to 0.
void ClearRecords(ModuleState& state, int first, int last);

}  // namespace lumetra
