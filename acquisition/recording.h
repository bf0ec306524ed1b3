#pragma once
// The run logic of the engine's state, without widgets: the state changes of
// REC, STOP, the single shot and MONITOR, and what the run on screen shows.
// The capture steps themselves run on the line thread (run_capture.h).
//
// State written here: CurrentRun (the engine's copy, which takes the line's
// records through engine/line_values.h), SampleIndex and SlowTickCount at REC,
// Recording, RunActive, CaptureDone, SecondsPerRecord, and the store records
// the single shot and MONITOR clear. The interval is params/duration.cpp's
// alone: REC and the single shot read it.

#include "line_capture.h"
#include "module_state.h"

#include <functional>
#include <vector>

namespace lumetra {

// How many records of the run on screen hold no whole reply.
int RecordsWithoutWholeReply(const ModuleState& state);

// The record the readouts show: while a run records, its record at
// SampleIndex (record 0 before the first); otherwise the live record.
const SampleRecord& ShownRecord(const ModuleState& state);

// The interval has no valid value (all three parts 0): REC does nothing.
bool HasValidInterval(const ModuleState& state);

// State changes of REC steps 4 to 6 and 10 (the slow-mode rule applied
// before, params/duration.h): Recording, SecondsPerRecord, CaptureDone, RunActive, SampleIndex, SlowTickCount, and a
// new CurrentRun of RecordCount records at the interval, factor and `unit` in
// force, record 0 the live record. Returns how the line is to take it
// (BeginCapture, line_capture.h), with the capture period in milliseconds.
CapturePlan BeginRun(ModuleState& state, Unit unit, qint64 startedMsUtc);

// State changes of STOP steps 3 and 5 (only while Recording): the run keeps
// the records taken so far and ends Stopped with their number.
void EndRunEarly(ModuleState& state);

// State changes of the single shot before the burst (Recording, CaptureDone,
// store records 0..1000 cleared, a new single-shot CurrentRun) and after it
// (the burst becomes the run's records 1..1000, RunActive, Recording false;
// the record count follows through TakeSingleShotCount, params/duration.h).
void BeginSingleShot(ModuleState& state, Unit unit, qint64 startedMsUtc);
void FinishSingleShot(ModuleState& state);

// The last store record that MONITOR clears (from record 0).
constexpr int MonitorClearLast = 2000;

// The end-of-run steps of the display tick: Recording and CaptureDone false;
// the run stays on screen (RunActive).
void FinishRun(ModuleState& state);

// State changes of MONITOR: store records 0..MonitorClearLast cleared,
// Recording, RunActive and a pending CaptureDone false. The run itself is
// left as it was (it is kept on disk); it is just no longer on screen.
void ReturnToMonitor(ModuleState& state);

// Makes a finished run (opened again, or read from a data file) the shown one in
// place of the current one, as a run that has just ended: RunActive, not
// Recording, no end-of-run steps pending.
void MakeShownRun(ModuleState& state, Run run);

// The window's factor or unit changed while its own run is on screen: the
// run follows, as SAVE writes what is in force.
void RunSettingsChanged(ModuleState& state, Unit unit);

// The live record the line brought at a display tick: record 0, SampleIndex := 0.
void TakeLiveRecord(ModuleState& state, const SampleRecord& live);

// The single shot's burst as the line read it: channel 1 of store records 1..n.
void StoreSingleShot(ModuleState& state, const std::vector<std::uint8_t>& channel1);

// SAVE wrote the run to `path`: the run notes it and stays as it is
// (a second SAVE writes the same records); Recording false.
void RunSaved(ModuleState& state, const SavedFile& saved);
// The run view changed what the run's channels stand for (Run::quantities).
void RunQuantitiesKept(ModuleState& state, const QByteArray& quantities);
// SAVE's file dialog was cancelled: Recording false, the run stays.
void SaveCancelled(ModuleState& state);
// The user named the run on screen, or changed its markers.
void LabelRun(ModuleState& state, const RunLabel& label);
void MarkRun(ModuleState& state, std::vector<RunMarker> markers);

}  // namespace lumetra
