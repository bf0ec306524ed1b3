#pragma once
// A sample store and a counting board on a scripted line, as the capture
// steps and the run's state changes find them.

#include "counting_board.h"
#include "fake_serial_line.h"
#include "line_capture.h"
#include "module_state.h"
#include "recording.h"
#include "run_capture.h"

#include <QList>

#include <memory>

namespace recording_fixture {

using lumetra::LineCapture;
using lumetra::ModuleState;
using lumetra::SampleRecord;

// Marks records that no capture step wrote.
constexpr std::uint8_t Untouched = 250;

// The counting board on an open line, as the capture steps find it; it does
// not answer the identify command.
struct BoardOnLine : CountingBoard {
    FakeSerialLine line;

    BoardOnLine()
    {
        identify = 0;
        line.opened = true;
        line.openedName = QStringLiteral("COM3");
        Play(line, *this);
    }
};

inline std::unique_ptr<ModuleState> MakeState()
{
    auto state = std::make_unique<ModuleState>();
    for (SampleRecord& r : state->Samples)
        r = SampleRecord{Untouched, Untouched, Untouched, Untouched};
    return state;
}

inline void SetFast(ModuleState& state, int intervalMs, int recordCount)
{
    state.interval.IntervalMs = intervalMs;
    state.interval.IntervalMin = 0;
    state.interval.IntervalSec = 0;
    state.interval.RecordCount = recordCount;
}

inline void SetSlow(ModuleState& state, int minutes, int seconds, int recordCount)
{
    state.interval.IntervalMs = 0;
    state.interval.IntervalMin = minutes;
    state.interval.IntervalSec = seconds;
    state.interval.RecordCount = recordCount;
}

// Ch1 of a record written by capture step n.
inline int WriterOf(const SampleRecord& r)
{
    return r.Ch1;
}

inline bool WrittenBy(const SampleRecord& r, int step)
{
    return r.Ch1 == step % 256 && r.Ch2 == (step + 1) % 256 && r.Ch3 == (step + 2) % 256
           && r.Ch4 == (step + 3) % 256;
}

inline bool IsUntouched(const SampleRecord& r)
{
    return r.Ch1 == Untouched && r.Ch2 == Untouched && r.Ch3 == Untouched && r.Ch4 == Untouched;
}

inline bool IsZero(const SampleRecord& r)
{
    return r.Ch1 == 0 && r.Ch2 == 0 && r.Ch3 == 0 && r.Ch4 == 0;
}

// The run REC began on `state` as the line takes it by `plan`.
inline std::unique_ptr<LineCapture> Captured(const ModuleState& state, const lumetra::CapturePlan& plan)
{
    auto capture = std::make_unique<LineCapture>();
    lumetra::BeginCapture(*capture, state.CurrentRun, plan);
    return capture;
}

// REC on `state`, the run handed to a capture of its own as the engine hands
// it to the line thread.
inline std::unique_ptr<LineCapture> BeginCaptured(ModuleState& state, lumetra::Unit unit = lumetra::Unit::Volt)
{
    const lumetra::CapturePlan plan = lumetra::BeginRun(state, unit, 0);
    return Captured(state, plan);
}

// A capture step for the period after the last one taken: a consumer that keeps up.
inline bool Step(LineCapture& capture, FakeSerialLine& line)
{
    return lumetra::TakeRunSample(capture, line, capture.LastCapturePeriod + 1).runComplete;
}

// A capture step on the line, and the engine's state taking what the line
// reported of it (the run, the cursor, the run's end), as the engine does.
inline bool StepReported(ModuleState& state, LineCapture& capture, FakeSerialLine& line)
{
    const bool complete = Step(capture, line);
    state.CurrentRun = capture.CurrentRun;
    state.SampleIndex = capture.SampleIndex;
    state.SlowTickCount = capture.SlowTickCount;
    state.LastCapturePeriod = capture.LastCapturePeriod;
    if (complete)
        state.CaptureDone = true;
    return complete;
}

// The records 1..last that are marked as holding no whole reply.
inline QList<int> Marked(const LineCapture& capture, int last)
{
    QList<int> marked;
    for (int i = 1; i <= last; ++i)
        if (!capture.CurrentRun.wholeReply(i))
            marked << i;
    return marked;
}

}  // namespace recording_fixture
