#pragma once
// The run logic that needs no widgets: the capture step and the state changes
// of REC, STOP, the single shot and MONITOR. The window's handlers call these
// and then show the result.
//
// State written here: CurrentRun (the only writer while a run is taken), the
// capture progress (SampleIndex, SlowTickCount, LastCapturePeriod,
// LastReplyTaken, RunLineTrust, RunTiming's origin), Recording, RunActive, CaptureDone, SlowMode at
// REC, SecondsPerRecord, RecordCount at a single shot, and the store records
// the single shot and MONITOR clear.

#include "module_state.h"
#include "serial_line.h"

#include <functional>
#include <vector>

namespace lumetra {

// Minimum time between reopen attempts of a lost line during a run.
constexpr int RunRecoverIntervalMs = 1000;
// How long the line is given after a reply before what it still brings is
// counted as stray: several byte times at 19200 baud, so that bytes still
// streaming in behind a stale reply are seen and mark its record.
constexpr int StraySettleMs = 3;

// The run records one capture step wrote: first..last (none when first > last),
// and whether the run's last record was among them.
struct CaptureStep {
    int first = 1;
    int last = 0;
    bool runComplete = false;
    bool wroteRecords() const { return first <= last; }
};

// One capture step for capture period `period` (1 at the first period after
// REC): move the index to that period's record (slow mode: one record per
// SecondsPerRecord periods), read one run sample and store it there in
// CurrentRun with the time its command was sent (RunTiming). Records whose periods passed without an exchange keep the
// previous values and are marked as holding no whole reply, as is a record
// whose reply came short or was followed by stray bytes (looked for right
// before the next sample command, at least StraySettleMs after the reply, and
// at the end of the run), and a record taken while the line had not shown
// that it owes no older reply (line_trust.h: then no command is sent and the
// record keeps the previous values). When the record RecordCount was taken:
// the run is finished (Ended), SampleIndex := 0, CaptureDone := true, the line
// purged, and runComplete is set; the caller cancels the capture timer and
// switches the lamps.
// `stillWanted`, when given, is asked once more right before the command is
// sent (the line may have been cleared for a while): when it says no (STOP
// came meanwhile), the step sends nothing and reports no records.
CaptureStep TakeRunSample(ModuleState& state, SerialLine& line, std::int64_t period,
                          const std::function<bool()>& stillWanted = {});

// The record a capture period writes; the run's last record at the latest.
int RecordForPeriod(const ModuleState& state, std::int64_t period);

// Where a run waiting for its trigger takes samples: one a record's interval
// (a slot: the period itself, or in slow mode every SecondsPerRecord
// periods). A slot is the record number the period would write at REC.
std::int64_t SlotOfPeriod(const ModuleState& state, std::int64_t period);

// One capture step while the run waits for its trigger: nothing is written
// into the run. When `period` begins a new slot the sample is exchanged as a
// run's sample is (settled, trusted, timed) and returned in `taken`; slots
// that passed without an exchange come first in `skipped`, each the reply
// before them, marked. `previousSpoiled`: bytes came after the previous
// sample's reply, which then holds no whole reply of its own.
struct WaitingStep {
    std::int64_t slot = 0;
    std::vector<KeptSample> skipped;
    bool sampled = false;
    KeptSample taken;
    bool previousSpoiled = false;
};
WaitingStep TakeWaitingSample(ModuleState& state, SerialLine& line, std::int64_t period,
                              const std::function<bool()>& stillWanted = {});

// The trigger came in `triggerPeriod`: the run's records 1..n are `before`
// (oldest first), then the trigger sample; later periods write the records
// after it; the run notes `trigger`'s condition and its record. Completes the
// run when that was its last record.
CaptureStep StartRunAtTrigger(ModuleState& state, SerialLine& line, const std::vector<KeptSample>& before,
                              const KeptSample& trigger, std::int64_t triggerPeriod, const QString& condition);

// How many records of the run on screen hold no whole reply.
int RecordsWithoutWholeReply(const ModuleState& state);

// The record the readouts show: while a run records, its record at
// SampleIndex (record 0 before the first); otherwise the live record.
const SampleRecord& ShownRecord(const ModuleState& state);

// The interval has no valid value (all three parts 0): REC does nothing.
bool HasValidInterval(const ModuleState& state);

// State changes of REC steps 4 to 6 and 10: Recording, SlowMode,
// SecondsPerRecord, CaptureDone, RunActive, SampleIndex, SlowTickCount, and a
// new CurrentRun of RecordCount records at the interval, factor and `unit` in
// force, record 0 the live record. Returns the capture period in milliseconds.
int BeginRun(ModuleState& state, Unit unit, qint64 startedMsUtc);

// The capture timer started at `origin`: the records' send times count from it.
void StartRunClock(ModuleState& state, std::chrono::steady_clock::time_point origin);

// After BeginRun, before the capture timer starts: the line must show it owes
// no older reply (line_trust.h), so the first capture step need not wait.
void ProveLineBeforeRun(ModuleState& state, SerialLine& line);

// State changes of STOP steps 3 and 5 (only while Recording): the run keeps
// the records taken so far and ends Stopped with their number.
void EndRunEarly(ModuleState& state);

// State changes of the single shot before the burst (Recording, CaptureDone,
// store records 0..1000 cleared, a new single-shot CurrentRun) and after it
// (the burst becomes the run's records 1..1000, RecordCount := 1000,
// RunActive, Recording false).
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

// Puts a finished run (opened again, or read from a data file) on screen in
// place of the current one, as a run that has just ended: RunActive, not
// Recording, no end-of-run steps pending.
void ShowRun(ModuleState& state, Run run);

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
