/*
 * Turns a run into journal bytes and back, with no file access of its own. Each encoder fills a
 * Payload and has JournalEntry() frame it. Reading goes the other way: ReadRunJournal() checks the
 * head, walks the framed entries in order into a JournalReadingSoFar, and then decides between
 * failed, damaged and whole. RestoreRun() replays such a reading into a Run. For lists,
 * SummarizeJournal() tries to do with the first and last bytes alone and leaves `known` false when
 * they do not settle it.
 */
#include "run_journal.h"

#include "journal_entry_readers.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunJournal)
};

// The 255 bytes an entry can carry, less the two for chunk index and chunk count.
constexpr int QuantitiesChunk = 253;
// The size field of an entry is a single byte.
constexpr int MaxPayload = 255;

// Collects the fields of one entry in the order of the calls, which therefore is the format. It
// does not watch the length itself: JournalEntry() cuts what goes beyond MaxPayload, so encoders
// of text shorten it first.
class Payload {
public:
    void u8(quint8 v) { bytes_.append(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void i64(qint64 v) { put(qToLittleEndian(v)); }
    // The double goes through an integer of the same size, so that its exact bits are kept and can
    // be put in byte order.
    void f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void channels(const SampleRecord& r)
    {
        u8(r.Ch1);
        u8(r.Ch2);
        u8(r.Ch3);
        u8(r.Ch4);
    }

    QByteArray entry(char kind) const { return JournalEntry(kind, bytes_); }

private:
    // Copies the memory of `v` as it stands, so the value has to be little-endian already.
    template <typename T>
    void put(T v)
    {
        bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray bytes_;
};

// Why the head refuses the bytes; empty when they are a journal of a
// version this reader knows.
QString RefusedHead(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return Texts::tr("die Datei ist leer");
    // The size is tested before the version is read below: six bytes of magic and two of version
    // make up the whole head.
    if (bytes.size() < RunJournalHeadSize || !bytes.startsWith(RunJournalMagic))
        return Texts::tr("die Datei ist kein Messjournal");
    const quint16 version = qFromLittleEndian<quint16>(bytes.constData() + RunJournalMagic.size());
    if (version < OldestRunJournalVersion || version > RunJournalVersion)
        return Texts::tr("die Formatversion %1 ist unbekannt").arg(version);
    return {};
}

// Reads the entries after the head into `soFar` up to the first damage:
// what it is, empty when there is none.
QString ReadEntries(const QByteArray& bytes, JournalReadingSoFar& soFar)
{
    const char* const data = bytes.constData();
    const qsizetype total = bytes.size();
    // `at` moves by whole entries, so an undamaged journal ends the loop exactly at `total`. On
    // damage the loop returns at once, and what earlier entries put into `soFar` stays there for
    // the caller.
    for (qsizetype at = RunJournalHeadSize; at < total;) {
        const FramedEntry entry = FrameEntryAt(data, total, at);
        if (entry.is == FramedEntry::Is::CutOff)
            return Texts::tr("die Datei endet mitten in einem Eintrag");
        if (entry.is == FramedEntry::Is::Unreadable)
            return Texts::tr("ein Eintrag ist unlesbar");
        if (!ReadJournalEntry(soFar, entry))
            return Texts::tr("ein Eintrag ergibt keinen Sinn");
        at += entry.length();
    }
    return {};
}

// The length of the whole entry at `at` of data[0..total), 0 when there is none.
int WholeEntryAt(const char* data, qsizetype total, qsizetype at)
{
    const FramedEntry entry = FrameEntryAt(data, total, at);
    return entry.is == FramedEntry::Is::Whole ? entry.length() : 0;
}

// The earliest offset of `tail` from which whole entries lead exactly to its
// end, -1 when none does; a chance match of a check inside a record rarely
// chains on.
qsizetype FirstChainedEntry(const QByteArray& tail)
{
    const char* data = tail.constData();
    const qsizetype total = tail.size();
    // reachesEnd[i] tells whether whole entries lead from offset i exactly to the end. The extra
    // element is the end itself, where each chain has to arrive.
    std::vector<char> reachesEnd(std::size_t(total) + 1, 0);
    reachesEnd[std::size_t(total)] = 1;
    qsizetype first = -1;
    // Going backwards, the answer for `at + length` is already settled, so one look at each offset
    // is enough. With a tail of 20 bytes, a 7-byte entry at 13 reaches 20, and an 8-byte entry at
    // 5 reaches 13; `first` becomes 13, then 5.
    for (qsizetype at = total - 1; at >= 0; --at) {
        const int length = WholeEntryAt(data, total, at);
        if (length > 0 && reachesEnd[std::size_t(at + length)]) {
            reachesEnd[std::size_t(at)] = 1;
            first = at;
        }
    }
    return first;
}

}  // namespace

// A payload over 255 bytes is cut, not refused, and the size byte gives the length that was kept,
// so the entry still reads as whole. An empty payload makes an entry of four bytes.
QByteArray JournalEntry(char kind, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(payload.size() + EntryOverhead);
    out.append(kind);
    out.append(char(quint8(std::min<qsizetype>(payload.size(), MaxPayload))));
    out.append(payload.left(MaxPayload));
    // Taken while `out` holds just kind, size and payload, which is what the check covers.
    const quint16 check = qToLittleEndian(qChecksum(QByteArrayView(out)));
    out.append(reinterpret_cast<const char*>(&check), sizeof check);
    return out;
}

QByteArray JournalHead(quint16 version)
{
    QByteArray head = RunJournalMagic;
    const quint16 v = qToLittleEndian(version);
    head.append(reinterpret_cast<const char*>(&v), sizeof v);
    return head;
}

// The payload is 1 + 2 + 4 + 4 + 8 + 1 + 8 = 28 bytes. The casts narrow without a test, so the
// planned count has to fit 16 bits.
QByteArray JournalBeginEntry(const JournalBegin& begin)
{
    Payload p;
    p.u8(quint8(begin.kind));
    p.u16(quint16(begin.plannedCount));
    p.u32(quint32(begin.intervalMs));
    p.u32(quint32(begin.secondsPerRecord));
    p.f64(begin.calFactor);
    p.u8(quint8(begin.unit));
    p.i64(begin.startedMsUtc);
    return p.entry(KindBegin);
}

QByteArray JournalRecordEntry(int index, const SampleRecord& record, qint64 sentUs)
{
    Payload p;
    p.u16(quint16(index));
    p.channels(record);
    p.i64(sentUs);
    return p.entry(KindRecord);
}

// Six payload bytes where JournalRecordEntry() writes fourteen, under the same kind; it belongs
// after a head of version 1.
QByteArray JournalUntimedRecordEntry(int index, const SampleRecord& record)
{
    Payload p;
    p.u16(quint16(index));
    p.channels(record);
    return p.entry(KindRecord);
}

QByteArray JournalMarkEntry(int index)
{
    Payload p;
    p.u16(quint16(index));
    return p.entry(KindMark);
}

QByteArray JournalLiveEntry(const SampleRecord& record)
{
    Payload p;
    p.channels(record);
    return p.entry(KindLive);
}

QByteArray JournalFactorEntry(double factor)
{
    Payload p;
    p.f64(factor);
    return p.entry(KindFactor);
}

QByteArray JournalUnitEntry(Unit unit)
{
    Payload p;
    p.u8(quint8(unit));
    return p.entry(KindUnit);
}

// Any standing other than Stopped is written as 1, so a run still Running would read back as
// ended.
QByteArray JournalEndEntry(RunStanding how, int records)
{
    Payload p;
    p.u8(how == RunStanding::Stopped ? 2 : 1);
    p.u16(quint16(records));
    return p.entry(KindEnd);
}

QByteArray JournalSavedEntry(const QString& path)
{
    QByteArray utf8 = path.toUtf8();
    // The limit counts UTF-8 bytes, not characters: a path with umlauts reaches it sooner than its
    // length suggests.
    if (utf8.size() > MaxPayload) {
        // The file's name is what the list shows; keep as much of it as fits.
        QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        // Shortened as text and encoded again each time, since cutting the bytes could split a
        // character.
        while (name.toUtf8().size() > MaxPayload)
            name.chop(1);
        utf8 = name.toUtf8();
    }
    // An empty path, or an overlong one that ends in a separator, leaves no name; the entry still
    // gets a payload.
    if (utf8.isEmpty())
        utf8 = QByteArrayLiteral("?");
    Payload p;
    for (char c : utf8)
        p.u8(quint8(c));
    return p.entry(KindSaved);
}

QByteArray JournalTriggerEntry(const RunTrigger& trigger)
{
    Payload p;
    // Clamped because the field has 16 bits; a bare cast would turn 65536 into 0.
    p.u16(quint16(std::clamp(trigger.record, 0, 0xFFFF)));
    QByteArray utf8 = trigger.condition.toUtf8();
    QString condition = trigger.condition;
    // The record number takes two bytes of the payload, which leaves 253 for the condition. It
    // loses characters from its end until it fits.
    while (utf8.size() > MaxPayload - 2) {
        condition.chop(1);
        utf8 = condition.toUtf8();
    }
    for (char c : utf8)
        p.u8(quint8(c));
    return p.entry(KindTrigger);
}

QByteArray JournalQuantitiesEntries(const QByteArray& bytes)
{
    // The chunk count is one byte, so 255 chunks of 253 bytes are the most a set can have. A
    // longer set is left out entirely, as half of one would be of no use to a reader.
    if (bytes.size() > MaxJournalQuantities)
        return {};
    // Rounds up: 253 bytes make one chunk, 254 make two, of 253 bytes and 1. An empty set still
    // gets one chunk, so that it can replace an earlier set.
    const int count = std::max(1, int((bytes.size() + QuantitiesChunk - 1) / QuantitiesChunk));
    QByteArray entries;
    for (int k = 0; k < count; ++k) {
        Payload p;
        p.u8(quint8(k));
        p.u8(quint8(count));
        for (char c : bytes.mid(qsizetype(k) * QuantitiesChunk, QuantitiesChunk))
            p.u8(quint8(c));
        entries += p.entry(KindQuantities);
    }
    return entries;
}

// An undamaged journal without any record is whole, with recordCount 0; the same journal with
// damage after it is failed. Callers that need records therefore have to look at recordCount as
// well.
Salvaged<JournalReading> ReadRunJournal(const QByteArray& bytes)
{
    using Reading = Salvaged<JournalReading>;
    if (const QString refused = RefusedHead(bytes); !refused.isEmpty())
        return Reading::failed(refused);
    JournalReadingSoFar soFar;
    const QString damage = ReadEntries(bytes, soFar);
    JournalReading& reading = soFar.reading;
    // The saved file and the markers can spread over several entries, so they are put together
    // only once the last readable entry is in.
    reading.saved = soFar.saved.saved();
    reading.markers = soFar.markerEntries.markers();
    // Without a begin entry there is no run; damage, where there was some, is the better
    // explanation.
    if (!soFar.begun)
        return Reading::failed(damage.isEmpty() ? Texts::tr("die Datei enthält keine Messung") : damage);
    if (damage.isEmpty())
        return Reading::whole(std::move(reading));
    if (reading.recordCount == 0)
        return Reading::failed(Texts::tr("%1, noch vor dem ersten Datensatz").arg(damage));
    return Reading::damaged(std::move(reading), damage);
}

Run RestoreRun(const JournalReading& reading)
{
    const int count = std::clamp(reading.recordCount, 0, MaxRecordCount);
    JournalBegin start = reading.begin;
    // A count above the planned one raises the plan, so that the run has room for each record
    // stored below.
    start.plannedCount = std::max(start.plannedCount, count);
    Run run;
    // Record 0 comes on top of `count`. The journal may name fewer: with records 0..3 and a count
    // of 5, `have` is 4, the loop stores 1 to 3, and the store after it carries the run on to 5.
    const std::size_t have = std::min(reading.records.size(), std::size_t(count) + 1);
    SampleRecord record0 = have > 0 ? reading.records[0] : SampleRecord{};
    if (!reading.record0Known && have > 1)
        record0 = reading.records[1];
    run.begin(start, record0);
    if (have > 0 && reading.withoutWholeReply[0])
        run.markWithoutWholeReply(0);
    for (std::size_t i = 1; i < have; ++i)
        run.store(int(i), reading.records[i], !reading.withoutWholeReply[i], reading.sentUs[i]);
    // Records the journal never named (lost to damage in between) are zero.
    if (count > 0)
        run.store(count, run.record(count), run.wholeReply(count), run.sentUs(count));
    run.finish(reading.standing, count);
    // `start` gave the run the factor and unit it began with; these are the ones in force at the
    // end.
    run.setCalFactor(reading.calFactor);
    run.setUnit(reading.unit);
    run.setSaved(reading.saved);
    // A trigger record beyond the run's length would point at nothing, so it is dropped, as are
    // such markers below.
    if (reading.trigger.record <= count)
        run.setTrigger(reading.trigger);
    run.setLabel(reading.label);
    std::vector<RunMarker> markers;
    for (const RunMarker& marker : reading.markers)
        if (marker.record <= count)
            markers.push_back(marker);
    run.setMarkers(std::move(markers));
    run.setQuantities(reading.quantities);
    return run;
}

JournalSummary SummarizeJournal(const Salvaged<JournalReading>& read)
{
    JournalSummary summary;
    // A damaged reading still has a value and counts as known; only a failed one does not.
    if (!read)
        return summary;
    const JournalReading& reading = read.value();
    summary.known = true;
    summary.begin = reading.begin;
    summary.standing = reading.standing;
    summary.recordCount = reading.recordCount;
    summary.saved = reading.saved;
    summary.label = reading.label;
    return summary;
}

// Each early return leaves `known` false, which sends the caller to the whole journal, even where
// `begin` is filled in already.
JournalSummary SummarizeJournal(const QByteArray& head, const QByteArray& tail)
{
    JournalSummary summary;
    if (head.size() < RunJournalHeadSize + EntryOverhead + BeginSize || !head.startsWith(RunJournalMagic))
        return summary;
    // The begin entry, through the reader itself.
    const QByteArray beginOnly = head.left(RunJournalHeadSize + EntryOverhead + BeginSize);
    // Head and begin entry alone read as a whole journal with no records, so a failure here means
    // the begin entry is bad.
    const Salvaged<JournalReading> start = ReadRunJournal(beginOnly);
    if (!start)
        return summary;
    summary.begin = start.value().begin;

    // The tail starts at an arbitrary byte, usually inside an entry, so the first boundary has to
    // be found. There is none when the journal ends in a cut-off entry.
    const qsizetype first = FirstChainedEntry(tail);
    if (first < 0)
        return summary;
    const char* data = tail.constData();
    const qsizetype total = tail.size();
    bool ended = false;
    LabelParts labelParts;
    SavedEntryCollector saved;
    for (qsizetype at = first; at < total;) {
        // Whole: the chain leads through it.
        const FramedEntry entry = FrameEntryAt(data, total, at);
        const char kind = entry.kind;
        // A 'w' counts only right after its 'W' or another 'w', so the collector has to hear of
        // any other entry in between.
        if (kind != KindWrittenPath && kind != KindWritten)
            saved.other();
        if (kind == KindEnd) {
            JournalCursor c(entry.payload);
            const quint8 how = c.u8();
            const int records = c.u16();
            // An end entry that claims more records than were planned is passed over; unless
            // another one fits, the summary stays unknown.
            if ((how == 1 || how == 2) && records <= summary.begin.plannedCount) {
                ended = true;
                summary.standing = how == 2 ? RunStanding::Stopped : RunStanding::Ended;
                summary.recordCount = records;
            }
        } else if (kind == KindSaved) {
            saved.oldSaved(entry.payload, entry.size);
        } else if (kind == KindWritten) {
            if (!saved.written(entry.payload, entry.size))
                return summary;  // senseless: the whole reading says so
        } else if (kind == KindWrittenPath && !saved.morePath(entry.payload, entry.size)) {
            ended = false;  // the tail starts inside a path: read the journal whole
        } else if (kind == JournalKindLabel) {
            if (labelParts.take(entry.payload, entry.size) == LabelParts::Took::Senseless)
                return summary;
            // A label may take several entries. Each finished one replaces the one before, so the
            // last in the tail stands.
            if (const std::optional<RunLabel> label = labelParts.takeFinished())
                summary.label = *label;
        }
        at += entry.length();
    }
    summary.saved = saved.saved();
    // A label that began before the tail may be the run's last: read it whole.
    summary.known = ended && !labelParts.startedInTheMiddle();
    return summary;
}

}  // namespace lumetra
