#pragma once
// The run journal's entries as bytes, for the files that read and write
// them (run_journal.cpp, journal_summary.cpp): kinds, sizes, a payload built
// and read front to back, and the check of one whole entry. The format
// itself is described in run_journal.h.

#include "run_journal.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace lumetra::journal_entry {

constexpr char KindBegin = 'B';
constexpr char KindRecord = 'R';
constexpr char KindMark = 'M';
constexpr char KindLive = 'L';
constexpr char KindFactor = 'F';
constexpr char KindUnit = 'U';
constexpr char KindEnd = 'E';
constexpr char KindSaved = 'S';
constexpr char KindTrigger = 'T';
constexpr char KindWritten = 'W';
constexpr char KindWrittenPath = 'w';
constexpr int MaxPayload = 255;

constexpr int BeginSize = 1 + 2 + 4 + 4 + 8 + 1 + 8;
constexpr int UntimedRecordSize = 2 + 4;
constexpr int RecordSize = UntimedRecordSize + 8;
constexpr int MarkSize = 2;
constexpr int LiveSize = 4;
constexpr int FactorSize = 8;
constexpr int UnitSize = 1;
constexpr int EndSize = 1 + 2;
constexpr int ChecksumSize = 32;
constexpr int WrittenFactsSize = 8 + 8 + ChecksumSize;
constexpr int EntryOverhead = 1 + 1 + 2;  // kind, size, check

// The longest interval the window offers: 59 min 59 s.
constexpr qint64 MaxIntervalMs = (59 * 60 + 59) * 1000;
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

    QByteArray entry(char kind) const
    {
        QByteArray out;
        out.reserve(bytes_.size() + EntryOverhead);
        out.append(kind);
        out.append(char(quint8(bytes_.size())));
        out.append(bytes_);
        const quint16 check = qToLittleEndian(qChecksum(QByteArrayView(out)));
        out.append(reinterpret_cast<const char*>(&check), sizeof check);
        return out;
    }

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

inline bool ValidUnit(quint8 u)
{
    return u <= quint8(Unit::Celsius100);
}

// A calibration factor a journal can hold: a finite number (the window lets
// the user trim it anywhere; the data file formats whatever it is).
inline bool ValidFactor(double f)
{
    return std::isfinite(f);
}

inline int ExpectedSize(char kind)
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

// Kinds whose payload size varies: the size byte alone bounds it. A record
// has its time from version 2 on.
inline bool SizeFits(char kind, int size)
{
    if (kind == KindSaved)
        return size >= 1;
    if (kind == KindTrigger)
        return size >= 2;
    if (kind == KindWritten)
        return size > WrittenFactsSize;
    if (kind == KindWrittenPath)
        return size >= 1;
    if (kind == KindRecord && size == UntimedRecordSize)
        return true;
    return ExpectedSize(kind) == size;
}

// The whole entry at `at` of data[0..total): its length, or 0 when it is cut
// off, fails its check or has the wrong size for its kind.
inline int WholeEntryAt(const char* data, qsizetype total, qsizetype at)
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

// Where a run was saved, from an 'S' entry, or a 'W' entry and the 'w'
// entries that carry the rest of its path.
class SavedCollector {
public:
    // Any entry of another kind ends a path.
    void other() { open_ = false; }
    void oldSaved(const char* payload, int size)
    {
        saved_ = SavedFile{QString::fromUtf8(payload, size), -1, -1, QByteArray()};
        open_ = false;
    }
    bool written(const char* payload, int size)
    {
        Cursor c(payload);
        const qint64 bytes = c.i64();
        const qint64 modified = c.i64();
        if (bytes < 0)
            return false;
        path_ = QByteArray(payload + 16 + ChecksumSize, size - WrittenFactsSize);
        saved_ = SavedFile{QString::fromUtf8(path_), bytes, modified, QByteArray(payload + 16, ChecksumSize)};
        open_ = true;
        return true;
    }
    // False when no 'W' stands right before it.
    bool morePath(const char* payload, int size)
    {
        if (!open_)
            return false;
        path_.append(payload, size);
        saved_.path = QString::fromUtf8(path_);
        return true;
    }
    const SavedFile& saved() const { return saved_; }

private:
    SavedFile saved_;
    QByteArray path_;
    bool open_ = false;
};

}  // namespace lumetra::journal_entry
