#pragma once
// What crosses between the engine and the line thread: values only.

#include "exchanges.h"
#include "line_capture.h"
#include "run.h"
#include "sample_record.h"
#include "serial_line.h"
#include "trigger_wait.h"

#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumetra {

// What a port choice found.
struct OpenReport {
    OpenFailure failure;  // failed() when the line did not open
    bool open = false;
    QString device;  // the device the name stands for
    UsbId usbId;     // the device's USB identifiers, where known
};

// One poll of the display tick: the link test and the live read, with what
// the line showed of the adapter's delay and the device.
struct PollReport {
    LinkTestResult link;
    SampleRecord live;
    int replyDelayMs = -1;  // the delay the notice names, or -1
    OpenReport line;        // the line as it stands after the poll
};

// A run handed to the line thread at REC.
struct RunSetup {
    quint64 generation = 0;
    Run run;  // begun, record 0 the live record
    CapturePlan plan;
    // The run waits for this trigger before its records begin.
    std::optional<TriggerPlan> trigger;
    // The capture clock counts from here rather than from now.
    std::optional<std::chrono::steady_clock::time_point> clockOrigin;
};

// What one capture step wrote: run records first - 1 .. last as they stand
// now (the one before `first` because a later step can mark it), and where
// the capture stands.
struct RecordBatch {
    quint64 generation = 0;
    int first = 1;
    int last = 0;
    std::vector<SampleRecord> records;  // first - 1 .. last
    std::vector<bool> whole;
    std::vector<qint64> sentUs;
    bool runComplete = false;
    int sampleIndex = 0;
    int slowTickCount = 0;
    std::int64_t lastCapturePeriod = 0;
    // What the records' send times count from: the capture timer's origin.
    std::chrono::steady_clock::time_point runOrigin{};

    // While the run waits for its trigger (no records): the latest sample.
    bool waiting = false;
    SampleRecord latest;
    // The trigger came with this step: records 1..triggerRecord - 1 came
    // before it; `preTriggerMissing` the pre-trigger asked for in vain.
    int triggerRecord = 0;
    QString triggerCondition;
    int preTriggerMissing = 0;
    qint64 triggeredMsUtc = 0;
};

// The single shot's burst: channel 1 of records 1..1000.
struct ShotReport {
    std::vector<std::uint8_t> channel1;
};

}  // namespace lumetra

namespace lumetra {

struct ModuleState;

// The engine's copy of the run takes what a capture step wrote: the records,
// their marks and send times, where the capture stands, and the run's end.
void ApplyCapturedRecords(ModuleState& state, const RecordBatch& batch);

// A step whose exchange began before STOP came back after it: its records
// join the stopped run, which ends after them.
void ApplyLateRecords(ModuleState& state, const RecordBatch& batch);

}  // namespace lumetra
