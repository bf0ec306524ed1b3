/*
 * Turns labels and markers into journal entries and builds them up again from payloads. A label
 * becomes one byte stream cut into numbered parts, which LabelParts joins in order and publishes
 * only at the last part. Markers are single entries that MarkerEntries applies to a map keyed by
 * record, so the latest entry for a record decides. The take functions read fixed offsets without
 * a length check, so the payload size must have passed the matching SizeFits function first.
 */
#include "journal_notes.h"

#include "run_journal.h"

#include <QtEndian>

#include <algorithm>

namespace lumetra {

namespace {

constexpr int MaxPayload = 255;
constexpr int LabelPartHead = 2 + 1;  // part number, last
constexpr int LabelPartData = MaxPayload - LabelPartHead;
constexpr int MarkerHead = 2;
constexpr int MaxLabelParts = 0x10000;

QByteArray U16(int v)
{
    // Values outside 16 bits are clamped, not wrapped: 70000 is written as 65535, and -1 as 0.
    const quint16 le = qToLittleEndian(quint16(std::clamp(v, 0, 0xFFFF)));
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

int RecordOf(const char* payload)
{
    return qFromLittleEndian<quint16>(payload);
}

}  // namespace

QString KeptMarkerText(const QString& text)
{
    QString line = text;
    // Pairs go first, so a Windows line end becomes one space instead of two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    line = line.trimmed();
    if (line.size() > MarkerTextMaxLength) {
        line.truncate(MarkerTextMaxLength);
        // Never half a surrogate pair.
        if (line.back().isHighSurrogate())
            line.chop(1);
    }
    return line;
}

QByteArray JournalLabelEntries(const RunLabel& label)
{
    const QByteArray name = label.name.toUtf8();
    QByteArray stream;
    const quint32 nameLength = qToLittleEndian(quint32(name.size()));
    stream.append(reinterpret_cast<const char*>(&nameLength), sizeof nameLength);
    stream += name;
    stream += label.note.toUtf8();
    // A note beyond what the part numbers reach (16 MB) is cut there.
    stream.truncate(qsizetype(LabelPartData) * MaxLabelParts);
    QByteArray out;
    // Rounds up: 300 bytes give (300 + 251) / 252 = 2 parts, of 252 and 48 bytes. The length field
    // alone makes the stream 4 bytes, so even an empty label gets a part, and that part clears the
    // label on reading.
    const qsizetype parts = (stream.size() + LabelPartData - 1) / LabelPartData;
    for (qsizetype part = 0; part < parts; ++part) {
        QByteArray payload = U16(int(part));
        payload.append(char(part + 1 == parts ? 1 : 0));
        payload += stream.mid(part * LabelPartData, LabelPartData);
        out += JournalEntry(JournalKindLabel, payload);
    }
    return out;
}

QByteArray JournalMarkerEntry(const RunMarker& marker)
{
    QByteArray payload = U16(marker.record);
    QString text = KeptMarkerText(marker.text);
    QByteArray utf8 = text.toUtf8();
    // 84 units of at most three bytes take 252 of the 253 bytes free, so this only cuts if
    // MarkerTextMaxLength is raised. It chops the text, not the bytes, to keep the UTF-8 whole.
    while (utf8.size() > MaxPayload - MarkerHead) {
        text.chop(1);
        utf8 = text.toUtf8();
    }
    return JournalEntry(JournalKindMarker, payload + utf8);
}

QByteArray JournalUnmarkedEntry(int record)
{
    return JournalEntry(JournalKindUnmarked, U16(record));
}

QByteArray JournalMarkerEntries(const std::vector<RunMarker>& markers)
{
    QByteArray out;
    for (const RunMarker& marker : markers)
        out += JournalMarkerEntry(marker);
    return out;
}

bool LabelPartSizeFits(int size)
{
    return size >= LabelPartHead;
}

bool MarkerSizeFits(int size)
{
    return size >= MarkerHead;
}

bool UnmarkedSizeFits(int size)
{
    return size == MarkerHead;
}

LabelParts::Took LabelParts::take(const char* payload, int size)
{
    const int part = qFromLittleEndian<quint16>(payload);
    const quint8 last = quint8(payload[2]);
    if (last > 1)
        return Took::Senseless;
    // Part 0 is accepted at any point and drops an unfinished label; finished_ is left alone, so
    // an earlier complete label survives.
    if (part == 0) {
        stream_.clear();
        inTheMiddle_ = false;
    } else if (!anyTaken_) {
        // The label began before what we were given (the list reads a tail).
        startedInTheMiddle_ = true;
        // If the first part seen is number 3, the parts up to the last one are taken without an
        // order check, and their stream is then thrown away because its start is missing.
        inTheMiddle_ = true;
    } else if (!inTheMiddle_ && part != nextPart_) {
        return Took::Senseless;
    }
    anyTaken_ = true;
    nextPart_ = part + 1;
    stream_.append(payload + LabelPartHead, size - LabelPartHead);
    if (!last)
        return Took::Sound;
    nextPart_ = 0;  // only a new label may follow
    if (inTheMiddle_) {
        inTheMiddle_ = false;
        stream_.clear();
        return Took::Sound;
    }
    if (stream_.size() < 4)
        return Took::Senseless;
    const quint32 nameLength = qFromLittleEndian<quint32>(stream_.constData());
    // The size check above keeps the subtraction from going negative, which the unsigned cast
    // would turn into a huge limit.
    if (nameLength > quint32(stream_.size() - 4))
        return Took::Senseless;
    RunLabel label;
    label.name = QString::fromUtf8(stream_.constData() + 4, qsizetype(nameLength));
    label.note = QString::fromUtf8(stream_.constData() + 4 + nameLength, stream_.size() - 4 - qsizetype(nameLength));
    finished_ = label;
    stream_.clear();
    return Took::Sound;
}

std::optional<RunLabel> LabelParts::takeFinished()
{
    std::optional<RunLabel> label;
    // Swapping leaves finished_ empty; moving from an optional would leave it engaged, and the
    // same label would be reported again.
    label.swap(finished_);
    return label;
}

bool MarkerEntries::takeMarker(const char* payload, int size, int plannedCount)
{
    const int record = RecordOf(payload);
    if (record < 1 || record > plannedCount)
        return false;
    byRecord_[record] = QString::fromUtf8(payload + MarkerHead, size - MarkerHead);
    return true;
}

bool MarkerEntries::takeUnmarked(const char* payload, int /*size*/, int plannedCount)
{
    const int record = RecordOf(payload);
    if (record < 1 || record > plannedCount)
        return false;
    // Removing a record that has no marker does nothing and still counts as sound.
    byRecord_.erase(record);
    return true;
}

std::vector<RunMarker> MarkerEntries::markers() const
{
    std::vector<RunMarker> out;
    out.reserve(byRecord_.size());
    // The map iterates by ascending record, so the list comes out in record order whatever order
    // the entries had.
    for (const auto& [record, text] : byRecord_)
        out.push_back(RunMarker{record, text});
    return out;
}

}  // namespace lumetra
