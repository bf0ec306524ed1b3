/*
 * Splits journal bytes into checked entries and applies them one by one to a reading in progress.
 * FrameEntryAt tests length, size and checksum; ReadJournalEntry then enforces the place of the
 * begin entry and passes the payload to the reader its kind has in KindReaders. The readers take
 * fixed offsets without testing the size, so they may only get entries that were framed as whole.
 * Entries must come in journal order, because paths, quantities and labels build up over several
 * of them and later values replace earlier ones.
 */
#include "journal_entry_readers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lumetra {

namespace {

// The longest interval the window offers: 59 min 59 s.
constexpr qint64 MaxIntervalMs = (59 * 60 + 59) * 1000;
constexpr qint64 MaxSecondsPerRecord = 59 * 60 + 59;

bool ValidUnit(quint8 u)
{
    // Guards the cast of a raw byte to Unit. It holds as long as Celsius100 has the highest value
    // of the enumeration.
    return u <= quint8(Unit::Celsius100);
}

// A calibration factor a journal can hold: a finite number (the window lets
// the user trim it anywhere; the data file formats whatever it is).
bool ValidFactor(double f)
{
    // Refuses NaN and the infinities; zero and negative factors pass.
    return std::isfinite(f);
}

// Records 0..size-1, the new ones zero, whole and without a time.
void GrowTo(JournalReading& reading, std::size_t size)
{
    // The three lists always grow together, so one index, tested against records alone, is valid
    // in all of them.
    reading.records.resize(size);
    reading.withoutWholeReply.resize(size);
    reading.sentUs.resize(size, NoSentTime);
}

template <int Size>
bool SizeIs(int size)
{
    // The size rules are templates so that each instance is a plain function whose address fits
    // the KindReaders table.
    return size == Size;
}

template <int Least>
bool AtLeast(int size)
{
    return size >= Least;
}

// A record has its time from version 2 on.
bool RecordSizeFits(int size)
{
    // Two bytes of index and four of channels, with eight more for the time when there is one.
    return size == RecordSize || size == UntimedRecordSize;
}

bool WrittenSizeFits(int size)
{
    // Strictly greater, so at least one byte of path follows the fixed facts.
    return size > WrittenFactsSize;
}

// --- One reader per kind: true when the payload makes sense where it stands ---

bool ReadBegin(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    // The order of these reads is the layout of the payload. Interval, seconds, kind and unit stay
    // in raw variables until their ranges are checked, and only then are narrowed or cast.
    JournalCursor c(entry.payload);
    JournalBegin& b = soFar.reading.begin;
    const quint8 runKind = c.u8();
    b.plannedCount = c.u16();
    const quint32 interval = c.u32();
    const quint32 seconds = c.u32();
    b.calFactor = c.f64();
    const quint8 unit = c.u8();
    b.startedMsUtc = c.i64();
    const bool sound = runKind <= quint8(JournalRunKind::SingleShot) && b.plannedCount >= 1
                       && b.plannedCount <= MaxRecordCount && interval <= MaxIntervalMs
                       && seconds <= MaxSecondsPerRecord && ValidFactor(b.calFactor) && ValidUnit(unit);
    if (!sound)
        return false;
    b.kind = JournalRunKind(runKind);
    b.intervalMs = int(interval);
    b.secondsPerRecord = int(seconds);
    b.unit = Unit(unit);
    // The begin entry keeps the values the run started with. These copies are the current ones,
    // which factor and unit entries change later.
    soFar.reading.calFactor = b.calFactor;
    soFar.reading.unit = b.unit;
    soFar.begun = true;
    return true;
}

bool ReadRecord(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    JournalCursor c(entry.payload);
    JournalReading& reading = soFar.reading;
    const int index = c.u16();
    const SampleRecord r = c.channels();
    // The size alone tells whether the record carries a time.
    const qint64 sentUs = entry.size == RecordSize ? c.i64() : NoSentTime;
    if (index > reading.begin.plannedCount || sentUs < NoSentTime)
        return false;
    // An index may jump ahead. If record 5 follows record 2, the lists grow to six, and 3 and 4
    // stay zero until their own entries come.
    if (std::size_t(index) >= reading.records.size())
        GrowTo(reading, std::size_t(index) + 1);
    reading.records[std::size_t(index)] = r;
    // A record written again loses its mark, so a mark counts only when it follows the record it
    // belongs to.
    reading.withoutWholeReply[std::size_t(index)] = false;
    reading.sentUs[std::size_t(index)] = sentUs;
    // This is the highest index seen, not the number of entries. Record 0 alone leaves it
    // unchanged.
    reading.recordCount = std::max(reading.recordCount, index);
    if (index == 0)
        reading.record0Known = true;
    return true;
}

bool ReadMark(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    const int index = JournalCursor(entry.payload).u16();
    // Only a record the journal already holds can be marked.
    if (std::size_t(index) >= soFar.reading.records.size())
        return false;
    soFar.reading.withoutWholeReply[std::size_t(index)] = true;
    return true;
}

bool ReadLive(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    JournalReading& reading = soFar.reading;
    const SampleRecord r = JournalCursor(entry.payload).channels();
    // Grows only when there is no record yet. If record 0 is already there, its channels are
    // replaced while its time and mark stay.
    if (reading.records.empty())
        GrowTo(reading, 1);
    reading.records[0] = r;
    reading.record0Known = true;
    return true;
}

bool ReadFactor(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    const double f = JournalCursor(entry.payload).f64();
    if (!ValidFactor(f))
        return false;
    soFar.reading.calFactor = f;
    return true;
}

bool ReadUnit(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    const quint8 u = JournalCursor(entry.payload).u8();
    if (!ValidUnit(u))
        return false;
    soFar.reading.unit = Unit(u);
    return true;
}

bool ReadEnd(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    JournalCursor c(entry.payload);
    const quint8 how = c.u8();
    const int records = c.u16();
    // 1 means ended and 2 stopped. The record number is only checked against the plan; recordCount
    // still comes from the record entries themselves.
    if ((how != 1 && how != 2) || records > soFar.reading.begin.plannedCount)
        return false;
    soFar.reading.standing = how == 2 ? RunStanding::Stopped : RunStanding::Ended;
    return true;
}

bool ReadSaved(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    // The whole payload is the path here, with no size, time or checksum before it.
    soFar.saved.oldSaved(entry.payload, entry.size);
    return true;
}

bool ReadWritten(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    return soFar.saved.written(entry.payload, entry.size);
}

bool ReadWrittenPath(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    // Returns false when no written entry is open, as happens once an entry of another kind has
    // come between.
    return soFar.saved.morePath(entry.payload, entry.size);
}

bool ReadTrigger(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    const int record = JournalCursor(entry.payload).u16();
    // Record 0 cannot be the trigger. The bytes after the number are its text, which is empty when
    // the payload has just two bytes.
    if (record < 1 || record > soFar.reading.begin.plannedCount)
        return false;
    soFar.reading.trigger = RunTrigger{record, QString::fromUtf8(entry.payload + 2, entry.size - 2)};
    return true;
}

// A chunk continues the set being read, or begins a new one.
bool ReadQuantities(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    JournalCursor c(entry.payload);
    const int index = c.u8();
    const int count = c.u8();
    // A later chunk must be exactly the one expected next. After a set is complete the expected
    // index is 0 again, so a stray chunk 1 is refused.
    if (count < 1 || index >= count || (index != 0 && index != soFar.quantitiesNext))
        return false;
    if (index == 0)
        soFar.quantitiesSoFar.clear();
    soFar.quantitiesSoFar.append(entry.payload + 2, entry.size - 2);
    soFar.quantitiesNext = index + 1;
    // With three chunks, index 2 brings the next index to 3 and the set is taken over. Until then
    // reading.quantities keeps the last complete set.
    if (soFar.quantitiesNext == count) {
        soFar.reading.quantities = soFar.quantitiesSoFar;
        soFar.quantitiesNext = 0;
    }
    return true;
}

bool ReadLabel(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    const bool sound = soFar.labelParts.take(entry.payload, entry.size) == LabelParts::Took::Sound;
    // Asked after every part, even one that was not sound, so a label that is finished is taken
    // over whatever this entry returns.
    if (const std::optional<RunLabel> label = soFar.labelParts.takeFinished())
        soFar.reading.label = *label;
    return sound;
}

bool ReadMarker(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    return soFar.markerEntries.takeMarker(entry.payload, entry.size, soFar.reading.begin.plannedCount);
}

bool ReadUnmarked(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    return soFar.markerEntries.takeUnmarked(entry.payload, entry.size, soFar.reading.begin.plannedCount);
}

// A kind the reader knows: the payload sizes it allows, and its reader.
struct KindReader {
    char kind;
    // Called while framing, before the payload is handed to anyone.
    bool (*fits)(int size);
    bool (*read)(JournalReadingSoFar& soFar, const FramedEntry& entry);
};

// The array size must match the rows. With too few rows the rest would be filled with null
// functions under kind 0, and with too many it does not compile.
constexpr std::array<KindReader, 15> KindReaders{{
    {KindBegin, SizeIs<BeginSize>, ReadBegin},
    {KindRecord, RecordSizeFits, ReadRecord},
    {KindMark, SizeIs<MarkSize>, ReadMark},
    {KindLive, SizeIs<LiveSize>, ReadLive},
    {KindFactor, SizeIs<FactorSize>, ReadFactor},
    {KindUnit, SizeIs<UnitSize>, ReadUnit},
    {KindEnd, SizeIs<EndSize>, ReadEnd},
    {KindSaved, AtLeast<1>, ReadSaved},
    {KindTrigger, AtLeast<2>, ReadTrigger},
    {KindWritten, WrittenSizeFits, ReadWritten},
    {KindWrittenPath, AtLeast<1>, ReadWrittenPath},
    {JournalKindLabel, LabelPartSizeFits, ReadLabel},
    {JournalKindMarker, MarkerSizeFits, ReadMarker},
    {JournalKindUnmarked, UnmarkedSizeFits, ReadUnmarked},
    {KindQuantities, AtLeast<2>, ReadQuantities},
}};

// The kind's row of KindReaders; null for a kind it does not know.
const KindReader* ReaderOf(char kind)
{
    const auto found = std::find_if(KindReaders.begin(), KindReaders.end(),
                                    [kind](const KindReader& k) { return k.kind == kind; });
    return found == KindReaders.end() ? nullptr : &*found;
}

}  // namespace

// Both early returns mean that the data ends before the entry does, and they leave `is` at its
// initial value. An entry with 4 payload bytes takes 8 in all: kind, size, payload and a two-byte
// check.
FramedEntry FrameEntryAt(const char* data, qsizetype total, qsizetype at)
{
    FramedEntry entry;
    if (total - at < EntryOverhead)
        return entry;
    entry.kind = data[at];
    // Through quint8, because a plain char may be signed and sizes above 127 would turn negative.
    entry.size = quint8(data[at + 1]);
    if (total - at < EntryOverhead + entry.size)
        return entry;
    // The check stands after the payload in little-endian order and covers kind, size and payload.
    const quint16 check = qFromLittleEndian<quint16>(data + at + 2 + entry.size);
    if (!JournalSizeFits(entry.kind, entry.size) || qChecksum(QByteArrayView(data + at, 2 + entry.size)) != check) {
        entry.is = FramedEntry::Is::Unreadable;
        return entry;
    }
    entry.is = FramedEntry::Is::Whole;
    // Points into the caller's data without a copy, so that data must outlive the entry. It is set
    // only for whole entries.
    entry.payload = data + at + 2;
    return entry;
}

// An unknown kind passes with any size, but FrameEntryAt still holds it to its checksum.
bool JournalSizeFits(char kind, int size)
{
    const KindReader* reader = ReaderOf(kind);
    return reader == nullptr || reader->fits(size);  // a later kind: skipped whole
}

// False means the entry makes no sense where it stands. The comparison with begun covers two cases
// at once: an entry before the begin entry, and a second begin entry. An open save path is closed
// even when the entry is then refused.
bool ReadJournalEntry(JournalReadingSoFar& soFar, const FramedEntry& entry)
{
    // Any other entry ends a save's path.
    if (entry.kind != KindWrittenPath && entry.kind != KindWritten)
        soFar.saved.other();
    // Before the begin entry nothing counts, and there is only one.
    if (soFar.begun == (entry.kind == KindBegin))
        return false;
    const KindReader* reader = ReaderOf(entry.kind);
    return reader == nullptr || reader->read(soFar, entry);  // a later Lumetra's entry: passed over
}

}  // namespace lumetra
