#pragma once
// The capture steps of a run, on the line thread: each takes one sample for
// a capture period and writes it into the run the line holds (line_capture.h).
// Nothing here reads the display, the alarms or the calibration.

#include "line_capture.h"
#include "serial_line.h"

#include <QString>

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
// CurrentRun with the time its command was sent (RunTiming). Records whose
// periods passed without an exchange keep the previous values and are marked
// as holding no whole reply, as is a record whose reply came short or was
// followed by stray bytes (looked for right before the next sample command,
// at least StraySettleMs after the reply, and at the end of the run), and a
// record taken while the line had not shown that it owes no older reply
// (line_trust.h: then no command is sent and the record keeps the previous
// values). When the record RecordCount was taken: the run is finished
// (Ended), SampleIndex := 0, CaptureDone := true, the line purged, and
// runComplete is set; the caller stops the capture clock.
// `stillWanted`, when given, is asked once more right before the command is
// sent (the line may have been cleared for a while): when it says no (STOP
// came meanwhile), the step sends nothing and reports no records.
CaptureStep TakeRunSample(LineCapture& capture, SerialLine& line, std::int64_t period,
                          const std::function<bool()>& stillWanted = {});

// The record a capture period writes; the run's last record at the latest.
int RecordForPeriod(const LineCapture& capture, std::int64_t period);

// Where a run waiting for its trigger takes samples: one a record's interval
// (a slot: the period itself, or in slow mode every SecondsPerRecord
// periods). A slot is the record number the period would write at REC.
std::int64_t SlotOfPeriod(const LineCapture& capture, std::int64_t period);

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
WaitingStep TakeWaitingSample(LineCapture& capture, SerialLine& line, std::int64_t period,
                              const std::function<bool()>& stillWanted = {});

// The trigger came in `triggerPeriod`: the run's records 1..n are `before`
// (oldest first), then the trigger sample; later periods write the records
// after it; the run notes `trigger`'s condition and its record. Completes the
// run when that was its last record.
CaptureStep StartRunAtTrigger(LineCapture& capture, SerialLine& line, const std::vector<KeptSample>& before,
                              const KeptSample& trigger, std::int64_t triggerPeriod, const QString& condition);

// The capture clock started at `origin`: the records' send times count from it.
void StartRunClock(LineCapture& capture, std::chrono::steady_clock::time_point origin);

// After BeginCapture, before the capture clock starts: the line must show it
// owes no older reply (line_trust.h), so the first capture step need not wait.
void ProveLineBeforeRun(LineCapture& capture, SerialLine& line);

}  // namespace lumetra
