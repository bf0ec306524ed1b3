#pragma once
// The run logic that needs no widgets: the capture step and the state changes
// of REC, STOP, the single shot and MONITOR. The window's handlers call these
// and then show the result.
//
// State written here: the run (SampleIndex, RecordCount at a single shot,
// Recording, RunActive, CaptureDone, SlowMode at REC, SecondsPerRecord,
// SlowTickCount, RunLength, RunAxisCount, RunIntervalMs, WithoutWholeReply,
// LastCapturePeriod, LastReplyTaken, RunLineTrust) and the records it takes or clears.

#include "module_state.h"
#include "serial_line.h"

namespace lumetra {

// Minimum time between reopen attempts of a lost line during a run.
constexpr int RunRecoverIntervalMs = 1000;
// How long the line is given after a reply before what it still brings is
// counted as stray: several byte times at 19200 baud, so that bytes still
// streaming in behind a stale reply are seen and mark its record.
constexpr int StraySettleMs = 3;

// One capture step for capture period `period` (1 at the first period after
// REC): move the index to that period's record (slow mode: one record per
// SecondsPerRecord periods), read one run sample and store it there. Records
// whose periods passed without an exchange keep the previous values and are
// marked WithoutWholeReply, as is a record whose reply came short or was
// followed by stray bytes (looked for right before the next sample command,
// at least StraySettleMs after the reply, and at the end of the run), and a
// record taken while the line had not shown that it owes no older reply
// (line_trust.h: then no command is sent and the record keeps the previous
// values). When the record RecordCount was taken:
// SampleIndex := 0, CaptureDone := true, purge the line, and return true; the
// caller cancels the capture timer and switches the lamps.
bool TakeRunSample(ModuleState& state, SerialLine& line, std::int64_t period);

// How many records of the current or last run (1..RunLength) hold no whole reply.
int RecordsWithoutWholeReply(const ModuleState& state);

// The interval has no valid value (all three parts 0): REC does nothing.
bool HasValidInterval(const ModuleState& state);

// State changes of REC steps 4 to 6 and 10: Recording, SlowMode,
// SecondsPerRecord, CaptureDone, RunActive, SampleIndex, SlowTickCount and
// RunLength := RecordCount, RunIntervalMs, and no record marked without reply.
// Returns the capture period in milliseconds.
int BeginRun(ModuleState& state);

// After BeginRun, before the capture timer starts: the line must show it owes
// no older reply (line_trust.h), so the first capture step need not wait.
void ProveLineBeforeRun(ModuleState& state, SerialLine& line);

// State changes of STOP steps 3 and 5 (only while Recording): the run keeps
// the records taken so far, RunLength becomes their number.
void EndRunEarly(ModuleState& state);

// State changes of the single shot before the burst (Recording, CaptureDone,
// records 0..1000 cleared) and after it (RecordCount, RunLength := 1000,
// RunActive, Recording false).
void BeginSingleShot(ModuleState& state);
void FinishSingleShot(ModuleState& state);

// The last record that MONITOR and a successful SAVE clear (from record 0).
constexpr int MonitorClearLast = 2000;

// The end-of-run steps of the display tick: Recording and CaptureDone false;
// the run stays on screen (RunActive).
void FinishRun(ModuleState& state);

// State changes of MONITOR: records 0..MonitorClearLast cleared, no record
// marked, Recording, RunActive and a pending CaptureDone false.
void ReturnToMonitor(ModuleState& state);

// Without a run on screen (RunActive false) the plot shows what the store
// holds over the current record count: RunLength and RunAxisCount := RecordCount.
void ShowStoreAsRun(ModuleState& state);

// SAVE wrote the file: records 0..MonitorClearLast cleared, Recording false.
void RunSaved(ModuleState& state);
// SAVE's file dialog was cancelled: Recording false, the run stays.
void SaveCancelled(ModuleState& state);

}  // namespace lumetra
