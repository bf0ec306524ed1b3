#include "run_journal.h"

#include "journal_notes.h"
#include "journal_saved_entries.h"
#include "record_interval.h"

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

constexpr char KindBegin = 'B';
constexpr char KindRecord = 'R';
constexpr char KindMark = 'M';
constexpr char KindLive = 'L';
constexpr char KindFactor = 'F';
constexpr char KindUnit = 'U';
constexpr char KindEnd = 'E';
constexpr char KindSaved = 'S';
constexpr char KindTrigger = 'T';
constexpr char KindQuantities = 'Q';
constexpr int QuantitiesChunk = 253;
constexpr int MaxPayload = 255;

constexpr int BeginSize = 1 + 2 + 4 + 4 + 8 + 1 + 8;
constexpr int UntimedRecordSize = 2 + 4;
constexpr int RecordSize = UntimedRecordSize + 8;
constexpr int MarkSize = 2;
constexpr int LiveSize = 4;
constexpr int FactorSize = 8;
constexpr int UnitSize = 1;
constexpr int EndSize = 1 + 2;
constexpr int EntryOverhead = 1 + 1 + 2;  // kind, size, check

constexpr qint64 MaxSecondsPerRecord = 59 * 60 + 59;

class Payload {
public:
    void u8(quint8 v) { bytes_.append(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void i64(qint64 v) { put(qToLittleEndian(v)); }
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
    template <typename T>
    void put(T v)
    {
        bytes_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    QByteArray bytes_;
};

// Reads a payload front to back; the caller has checked its size.
class Cursor {
public:
    explicit Cursor(const char* p) : p_(reinterpret_cast<const uchar*>(p)) {}
    quint8 u8() { return *p_++; }
    quint16 u16() { return take<quint16>(); }
    quint32 u32() { return take<quint32>(); }
    qint64 i64() { return take<qint64>(); }
    double f64()
    {
        const quint64 bits = take<quint64>();
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    SampleRecord channels()
    {
        SampleRecord r;
        r.Ch1 = u8();
        r.Ch2 = u8();
        r.Ch3 = u8();
        r.Ch4 = u8();
        return r;
    }

private:
    template <typename T>
    T take()
    {
        const T v = qFromLittleEndian<T>(p_);
        p_ += sizeof(T);
        return v;
    }
    const uchar* p_;
};

bool ValidUnit(quint8 u)
{
    return u <= quint8(Unit::Celsius100);
}

// A calibration factor a journal can hold: a finite number (the window lets
// the user trim it anywhere; the data file formats whatever it is).
bool ValidFactor(double f)
{
    return std::isfinite(f);
}

int ExpectedSize(char kind)
{
    switch (kind) {
    case KindBegin: return BeginSize;
    case KindRecord: return RecordSize;
    case KindMark: return MarkSize;
    case KindLive: return LiveSize;
    case KindFactor: return FactorSize;
    case KindUnit: return UnitSize;
    case KindEnd: return EndSize;
    default: return -1;
    }
}

bool KnownKind(char kind)
{
    return ExpectedSize(kind) >= 0 || kind == KindSaved || kind == KindTrigger || kind == KindWritten
           || kind == KindWrittenPath || kind == JournalKindLabel || kind == JournalKindMarker
           || kind == JournalKindUnmarked;
}

// Kinds whose payload size varies: the size byte alone bounds it. A record
// has its time from version 2 on.
bool SizeFits(char kind, int size)
{
    if (kind == KindSaved)
        return size >= 1;
    if (kind == KindTrigger)
        return size >= 2;
    if (kind == KindWritten)
        return size > WrittenFactsSize;
    if (kind == KindWrittenPath)
        return size >= 1;
    if (kind == KindQuantities)
        return size >= 2;
    if (kind == KindRecord && size == UntimedRecordSize)
        return true;
    if (kind == JournalKindLabel)
        return LabelPartSizeFits(size);
    if (kind == JournalKindMarker)
        return MarkerSizeFits(size);
    if (kind == JournalKindUnmarked)
        return UnmarkedSizeFits(size);
    if (!KnownKind(kind))
        return true;  // a later kind: skipped whole
    return ExpectedSize(kind) == size;
}

// The whole entry at `at` of data[0..total): its length, or 0 when it is cut
// off, fails its check or has the wrong size for its kind.
int WholeEntryAt(const char* data, qsizetype total, qsizetype at)
{
    if (total - at < EntryOverhead)
        return 0;
    const char kind = data[at];
    const int size = quint8(data[at + 1]);
    if (total - at < EntryOverhead + size || !SizeFits(kind, size))
        return 0;
    const quint16 check = qFromLittleEndian<quint16>(data + at + 2 + size);
    if (qChecksum(QByteArrayView(data + at, 2 + size)) != check)
        return 0;
    return EntryOverhead + size;
}

// Records 0..size-1, the new ones zero, whole and without a time.
void GrowTo(JournalReading& reading, std::size_t size)
{
    reading.records.resize(size);
    reading.withoutWholeReply.resize(size);
    reading.sentUs.resize(size, NoSentTime);
}

}  // namespace

QByteArray JournalEntry(char kind, const QByteArray& payload)
{
    QByteArray out;
    out.reserve(payload.size() + EntryOverhead);
    out.append(kind);
    out.append(char(quint8(std::min<qsizetype>(payload.size(), MaxPayload))));
    out.append(payload.left(MaxPayload));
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
    if (utf8.size() > MaxPayload) {
        // The file's name is what the list shows; keep as much of it as fits.
        QString name = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        while (name.toUtf8().size() > MaxPayload)
            name.chop(1);
        utf8 = name.toUtf8();
    }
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
    p.u16(quint16(std::clamp(trigger.record, 0, 0xFFFF)));
    QByteArray utf8 = trigger.condition.toUtf8();
    QString condition = trigger.condition;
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
    if (bytes.size() > MaxJournalQuantities)
        return {};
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

Salvaged<JournalReading> ReadRunJournal(const QByteArray& bytes)
{
    using Reading = Salvaged<JournalReading>;
    if (bytes.isEmpty())
        return Reading::failed(Texts::tr("die Datei ist leer"));
    if (bytes.size() < RunJournalHeadSize || !bytes.startsWith(RunJournalMagic))
        return Reading::failed(Texts::tr("die Datei ist kein Messjournal"));
    const quint16 version = qFromLittleEndian<quint16>(bytes.constData() + RunJournalMagic.size());
    if (version < OldestRunJournalVersion || version > RunJournalVersion)
        return Reading::failed(Texts::tr("die Formatversion %1 ist unbekannt").arg(version));

    JournalReading reading;
    LabelParts labelParts;
    MarkerEntries markerEntries;
    QByteArray quantitiesSoFar;  // the chunks of the set being read
    int quantitiesNext = 0;      // the chunk it needs next; 0: none begun

    const char* const data = bytes.constData();
    const qsizetype total = bytes.size();
    qsizetype at = RunJournalHeadSize;
    bool begun = false;
    QString damage;
    SavedEntryCollector saved;
    while (at < total) {
        if (total - at < EntryOverhead) {
            damage = Texts::tr("die Datei endet mitten in einem Eintrag");
            break;
        }
        const char kind = data[at];
        const int size = quint8(data[at + 1]);
        if (total - at < EntryOverhead + size) {
            damage = Texts::tr("die Datei endet mitten in einem Eintrag");
            break;
        }
        const quint16 check = qFromLittleEndian<quint16>(data + at + 2 + size);
        if (qChecksum(QByteArrayView(data + at, 2 + size)) != check || !SizeFits(kind, size)) {
            damage = Texts::tr("ein Eintrag ist unlesbar");
            break;
        }
        Cursor c(data + at + 2);
        bool sound = true;
        if (kind != KindWrittenPath && kind != KindWritten)
            saved.other();
        if (!begun) {
            sound = kind == KindBegin;
            if (sound) {
                JournalBegin& b = reading.begin;
                const quint8 runKind = c.u8();
                b.plannedCount = c.u16();
                const quint32 interval = c.u32();
                const quint32 seconds = c.u32();
                b.calFactor = c.f64();
                const quint8 unit = c.u8();
                b.startedMsUtc = c.i64();
                sound = runKind <= quint8(JournalRunKind::SingleShot) && b.plannedCount >= 1
                        && b.plannedCount <= MaxRecordCount && interval <= MaxIntervalMs
                        && seconds <= MaxSecondsPerRecord && ValidFactor(b.calFactor) && ValidUnit(unit);
                if (sound) {
                    b.kind = JournalRunKind(runKind);
                    b.intervalMs = int(interval);
                    b.secondsPerRecord = int(seconds);
                    b.unit = Unit(unit);
                    reading.calFactor = b.calFactor;
                    reading.unit = b.unit;
                    begun = true;
                }
            }
        } else if (kind == KindRecord) {
            const int index = c.u16();
            const SampleRecord r = c.channels();
            const qint64 sentUs = size == RecordSize ? c.i64() : NoSentTime;
            sound = index <= reading.begin.plannedCount && sentUs >= NoSentTime;
            if (sound) {
                if (std::size_t(index) >= reading.records.size())
                    GrowTo(reading, std::size_t(index) + 1);
                reading.records[std::size_t(index)] = r;
                reading.withoutWholeReply[std::size_t(index)] = false;
                reading.sentUs[std::size_t(index)] = sentUs;
                reading.recordCount = std::max(reading.recordCount, index);
                if (index == 0)
                    reading.record0Known = true;
            }
        } else if (kind == KindMark) {
            const int index = c.u16();
            // Only a record the journal already holds can be marked.
            sound = std::size_t(index) < reading.records.size();
            if (sound)
                reading.withoutWholeReply[std::size_t(index)] = true;
        } else if (kind == KindLive) {
            const SampleRecord r = c.channels();
            if (reading.records.empty())
                GrowTo(reading, 1);
            reading.records[0] = r;
            reading.record0Known = true;
        } else if (kind == KindFactor) {
            const double f = c.f64();
            sound = ValidFactor(f);
            if (sound)
                reading.calFactor = f;
        } else if (kind == KindUnit) {
            const quint8 u = c.u8();
            sound = ValidUnit(u);
            if (sound)
                reading.unit = Unit(u);
        } else if (kind == KindEnd) {
            const quint8 how = c.u8();
            const int records = c.u16();
            sound = (how == 1 || how == 2) && records <= reading.begin.plannedCount;
            if (sound)
                reading.standing = how == 2 ? RunStanding::Stopped : RunStanding::Ended;
        } else if (kind == KindSaved) {
            saved.oldSaved(data + at + 2, size);
        } else if (kind == KindWritten) {
            sound = saved.written(data + at + 2, size);
        } else if (kind == KindWrittenPath) {
            sound = saved.morePath(data + at + 2, size);
        } else if (kind == KindTrigger) {
            const int record = c.u16();
            sound = record >= 1 && record <= reading.begin.plannedCount;
            if (sound)
                reading.trigger = RunTrigger{record, QString::fromUtf8(data + at + 4, size - 2)};
        } else if (kind == KindQuantities) {
            const int index = c.u8();
            const int count = c.u8();
            sound = count >= 1 && index < count && (index == 0 || index == quantitiesNext);
            if (sound) {
                if (index == 0)
                    quantitiesSoFar.clear();
                quantitiesSoFar.append(data + at + 4, size - 2);
                quantitiesNext = index + 1;
                if (quantitiesNext == count) {
                    reading.quantities = quantitiesSoFar;
                    quantitiesNext = 0;
                }
            }
        } else if (kind == JournalKindLabel) {
            sound = labelParts.take(data + at + 2, size) == LabelParts::Took::Sound;
            if (const std::optional<RunLabel> label = labelParts.takeFinished())
                reading.label = *label;
        } else if (kind == JournalKindMarker) {
            sound = markerEntries.takeMarker(data + at + 2, size, reading.begin.plannedCount);
        } else if (kind == JournalKindUnmarked) {
            sound = markerEntries.takeUnmarked(data + at + 2, size, reading.begin.plannedCount);
        } else if (!KnownKind(kind)) {
            // A later Lumetra's entry: passed over.
        } else {
            sound = false;  // a second begin
        }
        if (!sound) {
            damage = Texts::tr("ein Eintrag ergibt keinen Sinn");
            break;
        }
        at += EntryOverhead + size;
    }
    reading.saved = saved.saved();

    reading.markers = markerEntries.markers();
    if (!begun)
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
    start.plannedCount = std::max(start.plannedCount, count);
    Run run;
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
    run.setCalFactor(reading.calFactor);
    run.setUnit(reading.unit);
    run.setSaved(reading.saved);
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

JournalSummary SummarizeJournal(const QByteArray& head, const QByteArray& tail)
{
    JournalSummary summary;
    if (head.size() < RunJournalHeadSize + EntryOverhead + BeginSize || !head.startsWith(RunJournalMagic))
        return summary;
    // The begin entry, through the reader itself.
    const QByteArray beginOnly = head.left(RunJournalHeadSize + EntryOverhead + BeginSize);
    const Salvaged<JournalReading> start = ReadRunJournal(beginOnly);
    if (!start)
        return summary;
    summary.begin = start.value().begin;

    // The earliest offset of the tail from which whole entries lead exactly
    // to its end; a chance match of a check inside a record rarely chains on.
    const char* data = tail.constData();
    const qsizetype total = tail.size();
    std::vector<char> reachesEnd(std::size_t(total) + 1, 0);
    reachesEnd[std::size_t(total)] = 1;
    qsizetype first = -1;
    for (qsizetype at = total - 1; at >= 0; --at) {
        const int length = WholeEntryAt(data, total, at);
        if (length > 0 && reachesEnd[std::size_t(at + length)]) {
            reachesEnd[std::size_t(at)] = 1;
            first = at;
        }
    }
    if (first < 0)
        return summary;
    bool ended = false;
    LabelParts labelParts;
    SavedEntryCollector saved;
    for (qsizetype at = first; at < total;) {
        const int length = WholeEntryAt(data, total, at);
        const char kind = data[at];
        const int size = length - EntryOverhead;
        Cursor c(data + at + 2);
        if (kind != KindWrittenPath && kind != KindWritten)
            saved.other();
        if (kind == KindEnd) {
            const quint8 how = c.u8();
            const int records = c.u16();
            if ((how == 1 || how == 2) && records <= summary.begin.plannedCount) {
                ended = true;
                summary.standing = how == 2 ? RunStanding::Stopped : RunStanding::Ended;
                summary.recordCount = records;
            }
        } else if (kind == KindSaved) {
            saved.oldSaved(data + at + 2, size);
        } else if (kind == KindWritten) {
            if (!saved.written(data + at + 2, size))
                return summary;  // senseless: the whole reading says so
        } else if (kind == KindWrittenPath && !saved.morePath(data + at + 2, size)) {
            ended = false;  // the tail starts inside a path: read the journal whole
        } else if (kind == JournalKindLabel) {
            if (labelParts.take(data + at + 2, length - EntryOverhead) == LabelParts::Took::Senseless)
                return summary;
            if (const std::optional<RunLabel> label = labelParts.takeFinished())
                summary.label = *label;
        }
        at += length;
    }
    summary.saved = saved.saved();
    // A label that began before the tail may be the run's last: read it whole.
    summary.known = ended && !labelParts.startedInTheMiddle();
    return summary;
}

}  // namespace lumetra
