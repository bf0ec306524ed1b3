#pragma once
// The journal reader's parts (the format is in run_journal.h): how an entry
// is framed, the kinds it knows with the payload sizes each allows, and one
// reader per kind that takes a payload into the reading so far.

#include "journal_notes.h"
#include "journal_saved_entries.h"
#include "run_journal.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace lumetra {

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

constexpr int BeginSize = 1 + 2 + 4 + 4 + 8 + 1 + 8;
constexpr int UntimedRecordSize = 2 + 4;
constexpr int RecordSize = UntimedRecordSize + 8;
constexpr int MarkSize = 2;
constexpr int LiveSize = 4;
constexpr int FactorSize = 8;
constexpr int UnitSize = 1;
constexpr int EndSize = 1 + 2;
constexpr int EntryOverhead = 1 + 1 + 2;  // kind, size, check

// Reads a payload front to back; the caller has checked its size.
class JournalCursor {
public:
    explicit JournalCursor(const char* p) : p_(reinterpret_cast<const uchar*>(p)) {}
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

// One entry as it lies in the bytes.
struct FramedEntry {
    enum class Is { Whole, CutOff, Unreadable };
    Is is = Is::CutOff;
    char kind = 0;
    int size = 0;                  // of the payload
    const char* payload = nullptr;  // size bytes; set when whole
    int length() const { return EntryOverhead + size; }
};
// The entry at `at` of data[0..total): cut off when the bytes end inside it,
// unreadable when it fails its check or its size does not fit its kind.
FramedEntry FrameEntryAt(const char* data, qsizetype total, qsizetype at);

// Whether a payload of `size` bytes can be one of `kind`; any size for a
// kind it does not know.
bool JournalSizeFits(char kind, int size);

// A journal as read so far: the reading, and what later entries build on.
struct JournalReadingSoFar {
    JournalReading reading;
    bool begun = false;  // the begin entry was read
    LabelParts labelParts;
    MarkerEntries markerEntries;
    SavedEntryCollector saved;
    QByteArray quantitiesSoFar;  // the chunks of the set being read
    int quantitiesNext = 0;      // the chunk it needs next; 0: none begun
};

// Takes one whole entry into `soFar`; false when it makes no sense there
// (nothing but a begin entry comes first, and only once). A kind it does not
// know is passed over.
bool ReadJournalEntry(JournalReadingSoFar& soFar, const FramedEntry& entry);

}  // namespace lumetra
