#pragma once
// One run as a value: its records, which of them hold a whole reply of their
// own, when each record's sample command was sent, its interval, the calibration factor and unit in force, when it was
// taken, how it ended and where it was saved.
//
// Who writes a Run: acquisition/recording.cpp writes the window's run while
// it is taken (start, store, mark, finish) and notes its saving and the
// factor and unit the window changes while it is on screen; the readers that
// build one from disk (params/run_journal.cpp, params/data_file_reader.cpp)
// write their own. Everyone else (the journal keeper, the data-file writer,
// the plot, the run list) takes it const.

#include "sample_record.h"
#include "saved_file.h"
#include "units.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace lumetra {

enum class RunKind : quint8 { Timed = 0, SingleShot = 1 };
enum class RunStanding { Running, Ended, Stopped };

// What a run starts with.
// A record whose period sent no sample command of its own, or a run that
// kept no times (a single shot, a data file, an older journal).
constexpr qint64 NoSentTime = -1;

// One record as a run keeps it: its values, whether they are its own
// command's whole reply, and when that command was sent.
struct KeptSample {
    SampleRecord record;
    bool wholeReply = false;
    qint64 sentUs = NoSentTime;
};

// Where a run started on a trigger: its trigger record (t = 0; the records
// before it were taken while the trigger waited) and the condition in words.
struct RunTrigger {
    int record = 0;  // 0: the run started at REC
    QString condition;
    bool isSet() const { return record > 0; }
};

// A moment the user marked in a run: the record it belongs to (1..count())
// and an optional short text.
struct RunMarker {
    int record = 0;
    QString text;
    bool operator==(const RunMarker& other) const { return record == other.record && text == other.text; }
};

// What the user calls a run: a name (one line) and a note (any lines).
struct RunLabel {
    QString name;
    QString note;
    bool isEmpty() const { return name.isEmpty() && note.isEmpty(); }
    bool operator==(const RunLabel& other) const { return name == other.name && note == other.note; }
};

struct RunStart {
    RunKind kind = RunKind::Timed;
    int plannedCount = 0;      // 1..MaxRecordCount: the run's time axis
    int intervalMs = 0;        // the data file's interval field (0 in minutes and seconds)
    int secondsPerRecord = 0;  // minutes-and-seconds runs, else 0
    double calFactor = 0.0;
    Unit unit = Unit::Volt;
    qint64 startedMsUtc = 0;   // ms since the epoch
};

class Run {
public:
    // --- Reading ---
    // No run was ever started in this value.
    bool isEmpty() const { return records_.empty(); }
    const RunStart& start() const { return start_; }
    RunKind kind() const { return start_.kind; }
    RunStanding standing() const { return standing_; }
    // Records 1..count() were taken (record 0 is the record before the first).
    int count() const { return count_; }
    // The planned count: the run's time axis on the plot.
    int axisCount() const { return start_.plannedCount; }
    int intervalMs() const { return start_.intervalMs; }
    int secondsPerRecord() const { return start_.secondsPerRecord; }
    double calFactor() const { return factor_; }
    Unit unit() const { return unit_; }
    qint64 startedMsUtc() const { return start_.startedMsUtc; }
    // Record `index` (0..axisCount()); a zero record outside that range.
    const SampleRecord& record(int index) const;
    // Records 0..axisCount(), contiguous.
    const SampleRecord* records() const { return records_.data(); }
    // The record holds its own whole reply; false outside 0..axisCount().
    bool wholeReply(int index) const;
    // When record `index`'s sample command was sent: microseconds from the
    // start of the run's capture clock (the planned time of record k is k
    // intervals after it). NoSentTime where its period sent none, or the run
    // kept no times.
    qint64 sentUs(int index) const;
    // Some record of 1..count() knows when its command was sent.
    bool keptSentTimes() const;
    // How many of records 1..count() hold no whole reply.
    int recordsWithoutWholeReply() const;
    // Where SAVE last wrote it; empty while it was never saved. Whether that
    // file still holds the run is for saved_file_check.h to tell.
    const QString& savedPath() const { return saved_.path; }
    const SavedFile& savedFile() const { return saved_; }
    bool isSaved() const { return saved_.isSet(); }
    const RunTrigger& trigger() const { return trigger_; }
    const RunLabel& label() const { return label_; }
    // The run's markers in the order of their records.
    const std::vector<RunMarker>& markers() const { return markers_; }
    // What the run view made of the run's channels (names, units,
    // conversions, calculated channels), as the view writes it; empty when nothing.
    const QByteArray& quantities() const { return quantities_; }

    // --- Writing (see the header comment for who calls these) ---
    // Empties the run and starts it with record 0 = record0, count 0.
    void begin(const RunStart& start, const SampleRecord& record0);
    // Stores record `index` (0..axisCount()) with when its command was sent;
    // count() becomes at least index.
    void store(int index, const SampleRecord& record, bool wholeReply, qint64 sentUs = NoSentTime);
    // That record holds no whole reply of its own after all.
    void markWithoutWholeReply(int index);
    // The run is over: Ended or Stopped with `count` records (never more than stored).
    void finish(RunStanding how, int count);
    void setStanding(RunStanding how) { standing_ = how; }
    void setCalFactor(double factor) { factor_ = factor; }
    void setUnit(Unit unit) { unit_ = unit; }
    void setSaved(const SavedFile& saved) { saved_ = saved; }
    void setTrigger(const RunTrigger& trigger) { trigger_ = trigger; }
    void setLabel(const RunLabel& label) { label_ = label; }
    // Replaces the markers; they are kept sorted by record.
    void setMarkers(std::vector<RunMarker> markers);
    void setQuantities(const QByteArray& bytes) { quantities_ = bytes; }

private:
    RunStart start_;
    RunStanding standing_ = RunStanding::Running;
    int count_ = 0;
    double factor_ = 0.0;
    Unit unit_ = Unit::Volt;
    std::vector<SampleRecord> records_;
    std::vector<bool> withoutWholeReply_;
    std::vector<qint64> sentUs_;
    SavedFile saved_;
    RunTrigger trigger_;
    RunLabel label_;
    std::vector<RunMarker> markers_;
    QByteArray quantities_;
};

}  // namespace lumetra
