#pragma once
// What the line thread holds of a run: the open line and the capture of the
// run being taken (its plan, its cursor and timing, the line's trust, the
// reply before). Nothing of the display, the alarms or the calibration: the
// engine keeps those, and the two meet only through values
// (engine/line_values.h). The line worker (engine/line_worker.h) holds the
// one instance and is its one writer, through the capture steps
// (run_capture.h) and BeginCapture below; tests make their own.

#include "line_trust.h"
#include "protocol.h"
#include "run.h"
#include "run_clock.h"
#include "serial_line.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>

namespace lumetra {

// The four bytes of a sample reply as the line brought them.
using ReplyBuffer = std::array<std::uint8_t, SampleReplySize>;

// How a run is taken, fixed at REC.
struct CapturePlan {
    int RecordCount = 0;
    bool SlowMode = false;
    int SecondsPerRecord = 0;  // slow mode: periods per record
    int periodMs = 0;          // the capture clock's period
};

struct LineCapture {
    // The open line, created per port choice; kept until the next one replaces it.
    std::unique_ptr<SerialLine> ComPort;
    bool PortClosed = true;

    // The run being taken, as REC began it; its records are written here
    // and sent to the engine as they come.
    Run CurrentRun;
    CapturePlan Plan;
    // A run is being taken; CaptureDone once its last record was.
    bool Recording = false;
    bool CaptureDone = false;

    // The cursor: the record the last step wrote, and in slow mode the
    // periods counted since the run's record 0.
    int SampleIndex = 0;
    int SlowTickCount = 0;
    // The capture period (counted from 1 at REC) of the run's last exchange; 0 before it.
    std::int64_t LastCapturePeriod = 0;
    // The periods that passed before the run's record 0 (a run started on a
    // trigger counts its records from there); 0 at REC.
    std::int64_t RecordPeriodOffset = 0;
    // When that exchange's receive ended.
    std::chrono::steady_clock::time_point LastReplyTaken{};
    // What the run's exchanges showed of the line: whether the next reply can
    // be taken as its own command's (line_trust.h).
    LineTrust RunLineTrust;
    // What the records' send times count from: the capture clock's origin
    // (its source of "now" is the steady clock; tests give their own).
    RunClock RunTiming;
    // The latest reply; a record whose period brought none keeps it.
    ReplyBuffer Reply{};

    LineCapture();
    ~LineCapture();
    LineCapture(const LineCapture&) = delete;
    LineCapture& operator=(const LineCapture&) = delete;
};

// The start of a run on the line: `run` (begun, record 0 the live record) is
// taken by `plan`, the cursor and the line's trust start afresh.
void BeginCapture(LineCapture& capture, Run run, const CapturePlan& plan);

// The run is no longer taken (STOP, MONITOR, a new run or port): a step
// still asked for leaves it alone.
void EndCapture(LineCapture& capture);

}  // namespace lumetra
