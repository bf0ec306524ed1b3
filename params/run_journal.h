#pragma once
// The run journal: a run written to disk record by record as it is taken, so
// that it can be saved after a crash, a power cut or a closed window.
//
// Format (binary, little-endian). An 8-byte head: the magic "LUMRUN" and the
// format version (uint16, RunJournalVersion). Then entries, each
//   kind (1 byte) | size (1 byte) | payload (size bytes) | check (uint16)
// where check is qChecksum (CRC-16) over kind, size and payload. A reader
// takes entries until the first one that is cut off, fails its check or does
// not make sense; everything before it stands. Kinds and payloads:
//   'B' begin    kind of run (0 timed, 1 single shot), planned count (u16),
//                interval ms (u32, 0 in minutes and seconds), seconds per
//                record (u32), factor (f64), unit (u8), start (i64, ms since
//                the epoch, UTC). Always the first entry; there is one.
//   'R' record   index (u16, 0..planned count), Ch1..Ch4, and from version 2
//                on when its sample command was sent (i64, microseconds since
//                the run's capture clock started; -1 when its period sent
//                none). Version 1 wrote no time: its records are taken as
//                sent when planned. The last entry of an index is what the
//                store holds for it; it holds its own whole reply unless an
//                'M' for it follows.
//   'M' marked   index (u16, 0..planned count): that record holds no whole
//                reply of its own (kept values, or stray bytes around it).
//   'L' live     Ch1..Ch4 that record 0 held as the live record.
//   'F' factor   f64, the calibration factor from then on.
//   'U' unit     u8, the unit (Volt 0, 50 °C 1, 100 °C 2) from then on.
//   'E' end      how (1 the last record was taken, 2 stopped), records (u16).
//   'S' saved    the data file SAVE wrote it to, UTF-8 (its file name alone
//                when the whole path does not fit). Journals before it had
//                none; a reader that does not know it stops there with all
//                records before it. Written by earlier versions only: it
//                says nothing of what the file held.
//   'W' written  the run was saved: the file's size (u64), its modification
//                time right after (i64, ms since the epoch), the SHA-256 of
//                the bytes written (32 bytes), then the path, UTF-8, as far
//                as it fits; 'w' entries right after it carry the rest of
//                the path. A reader before it stops there with all records
//                before it, and so takes the run as never saved.
//   'T' trigger  the run started on a trigger: its trigger record (u16,
//                1..planned count), then the condition in words, UTF-8.
//                Right after the live entry of a run that had one.
//   'N', 'K', 'X' the run's label and markers (journal_notes.h).
//   'Q' quantities  one chunk of what the run view made of the run's channels
//                (names, units, conversions, calculated channels; bytes the
//                view writes and reads): chunk index (u8), chunk count (u8,
//                1..255), up to 253 bytes. A set is whole when its chunks came
//                in order from 0 to count − 1; a whole set replaces the one
//                before, a set cut short is passed by.
// An entry of a kind this reader does not know (a later Lumetra's) is
// skipped when it is whole; entries of known kinds that make no sense stop it.
// No widgets and no files here: bytes in, bytes out (see run_keeper.h for the file).

#include "module_state.h"
#include "outcome.h"
#include "run.h"
#include "saved_file.h"
#include "units.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace lumetra {

// The version written; the reader also takes the one before.
constexpr quint16 RunJournalVersion = 2;
constexpr quint16 OldestRunJournalVersion = 1;
inline const QByteArray RunJournalMagic = QByteArrayLiteral("LUMRUN");
constexpr int RunJournalHeadSize = 8;

using JournalRunKind = RunKind;
// What a run starts with: its begin entry.
using JournalBegin = RunStart;

// Encoders, one entry each (the head only for JournalHead).
QByteArray JournalHead(quint16 version = RunJournalVersion);
QByteArray JournalBeginEntry(const JournalBegin& begin);
QByteArray JournalRecordEntry(int index, const SampleRecord& record, qint64 sentUs = NoSentTime);
// A record as version 1 wrote it, without its time.
QByteArray JournalUntimedRecordEntry(int index, const SampleRecord& record);
QByteArray JournalMarkEntry(int index);
QByteArray JournalLiveEntry(const SampleRecord& record);
QByteArray JournalFactorEntry(double factor);
QByteArray JournalUnitEntry(Unit unit);
QByteArray JournalEndEntry(RunStanding how, int records);
QByteArray JournalSavedEntry(const QString& path);
// 'W' and as many 'w' as the path needs (journal_saved_entries.cpp).
QByteArray JournalWrittenEntries(const SavedFile& saved);
QByteArray JournalTriggerEntry(const RunTrigger& trigger);
// One entry of any kind: kind, size, payload (at most 255 bytes), check.
QByteArray JournalEntry(char kind, const QByteArray& payload);
// The run's quantities as 'Q' entries, in order; empty when `bytes` is longer
// than MaxJournalQuantities.
QByteArray JournalQuantitiesEntries(const QByteArray& bytes);
constexpr int MaxJournalQuantities = 255 * 253;

// A journal as read back.
struct JournalReading {
    JournalBegin begin;
    RunStanding standing = RunStanding::Running;
    double calFactor = 0.0;  // in force at the last entry
    Unit unit = Unit::Volt;  // in force at the last entry
    // Records 0..records.size()-1 as the store held them; only indices the
    // journal named are set, the rest are zero.
    std::vector<SampleRecord> records;
    // Indices of `records` that hold no whole reply (same size as records).
    std::vector<bool> withoutWholeReply;
    // When each record's command was sent (same size; NoSentTime where not known).
    std::vector<qint64> sentUs;
    int recordCount = 0;  // highest record index taken (the run's length), 0 when none
    bool record0Known = false;  // record 0 was journaled (live record or slow-mode record 0)
    SavedFile saved;  // the last data file it was saved to; not set when never
    RunTrigger trigger;  // where a run started on a trigger has its trigger record
    RunLabel label;      // the last whole label
    std::vector<RunMarker> markers;  // in record order
    QByteArray quantities;  // the last whole set of 'Q' entries; empty when none
};

// Reads a whole journal. Failed when there is no run to restore (empty, not
// a journal, a version we do not know, or damaged before its first whole
// record); damaged when bytes after the last whole entry were cut off,
// unreadable or senseless. Never reads past `bytes`, never throws; the work
// is linear in its size.
Salvaged<JournalReading> ReadRunJournal(const QByteArray& bytes);

// The journaled run as SAVE writes it: records 0..recordCount with their
// marks and send times, its interval, the factor and unit in force at the last entry, how it
// stands and where it was saved. Record 0 is the last live record the journal
// knows (or slow-mode record 0, whichever came last); when it knows none,
// record 1's values stand in for it, the nearest reading in time.
Run RestoreRun(const JournalReading& reading);

// What the list of kept runs shows of a journal, read from its first and last
// bytes only.
struct JournalSummary {
    bool known = false;  // false: the head and tail do not tell; read it whole
    JournalBegin begin;
    RunStanding standing = RunStanding::Running;
    int recordCount = 0;
    SavedFile saved;
    RunLabel label;
};
// `head` is the journal's start (at least RunJournalHead + the begin entry),
// `tail` its last bytes, up to its end. Known only when the begin entry is
// whole and the tail holds, in a chain of whole entries that ends exactly at
// its end, the run's end entry, and no label that began before the tail (the
// keeper writes a labelled run's label again before its end entry).
JournalSummary SummarizeJournal(const QByteArray& head, const QByteArray& tail);
// The same from a whole reading (not known when it failed).
JournalSummary SummarizeJournal(const Salvaged<JournalReading>& reading);

}  // namespace lumetra
