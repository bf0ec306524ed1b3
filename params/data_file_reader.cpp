/*
 * Parses the bytes of a data file back into a run and refuses whatever the writer would not have
 * produced. ReadDataFile takes the steps in a fixed order: head, line count, record lines, then
 * the unit of channel 1. Each step relies on the limits the one before it has checked, and the
 * first Failure ends the reading. ReadingFor does the number work for all four channels by
 * formatting a candidate reading again and comparing the text.
 */
#include "data_file_reader.h"

#include "number_format.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(DataFileReader)
};

// 3,599,000 ms. The product still fits an int, so widening it afterwards loses nothing.
constexpr qint64 MaxIntervalMs = (59 * 60 + 59) * 1000;
const QByteArray FieldSeparator = QByteArrayLiteral("; ");

struct Failure {
    int line = 0;
    QString problem;
};

// Accepts an optional minus, at least one digit, the separator and exactly two digits. For "3,93"
// the separator is at 1 and the size is 4, so 1 == 4 - 3 holds. "-,50" fails because no digit
// stands between the minus and the separator, and a second separator fails the digit test.
bool LooksLikeValue(const QByteArray& text, char sep)
{
    int i = text.startsWith('-') ? 1 : 0;
    const int dot = static_cast<int>(text.indexOf(sep));
    if (dot <= i || dot != text.size() - 3)
        return false;
    for (int k = i; k < text.size(); ++k) {
        if (k != dot && (text[k] < '0' || text[k] > '9'))
            return false;
    }
    return true;
}

// The lines of the file, without their ends (CR LF or LF).
QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    // A file that ends in a line feed gives one empty last piece, which is dropped. Only one is
    // dropped, so a further blank line still counts and is caught by CheckLineCount. Empty input
    // ends up as an empty list.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the last line's end
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// What the first line says.
struct Head {
    int count = 0;
    qint64 intervalMs = 0;
    QChar separator;
    double factor = 0.0;
    QString factorText;  // as the file writes it
};

std::optional<Failure> ReadHead(const QByteArray& line, Head& head)
{
    // The digit limits in the pattern keep the count and interval conversions below from
    // overflowing. The separator is captured on its own because every value in the file must use
    // the same one.
    static const QRegularExpression pattern(QStringLiteral(
        "^Anzahl: (\\d{1,5}) Intervall \\[ms\\]: (\\d{1,7}) Kalibrierfaktor: (-?\\d{1,9})([.,])(\\d{5})$"));
    const QRegularExpressionMatch h = pattern.match(QString::fromLatin1(line));
    if (!h.hasMatch())
        return Failure{1,
                       Texts::tr("sie ist nicht der Kopf einer Messdatendatei "
                                 "(„Anzahl: ... Intervall [ms]: ... Kalibrierfaktor: ...“)")};
    head.count = h.captured(1).toInt();
    head.intervalMs = h.captured(2).toLongLong();
    head.separator = h.captured(4).at(0);
    head.factor = (h.captured(3) + QLatin1Char('.') + h.captured(5)).toDouble();
    head.factorText = h.captured(3) + head.separator + h.captured(5);
    // The upper limit also bounds the memory that Fields allocates from this count.
    if (head.count < 1 || head.count > MaxRecordCount)
        return Failure{1, Texts::tr("die Anzahl %1 liegt nicht zwischen 1 und %2").arg(head.count).arg(MaxRecordCount)};
    // Seven digits allow up to 9,999,999, so the limit needs its own test. It also makes the cast
    // to int in RunOf lossless.
    if (head.intervalMs > MaxIntervalMs)
        return Failure{1, Texts::tr("das Intervall %1 ms ist länger als 59 min 59 s").arg(head.intervalMs)};
    return std::nullopt;
}

// The head, then records 0..count, one a line.
std::optional<Failure> CheckLineCount(int lines, int count)
{
    // A count of 300 needs 302 lines: the head and records 0 to 300. A short file fails at the
    // first absent line, a long one at the first surplus line, here 303.
    if (lines < count + 2)
        return Failure{lines + 1,
                       Texts::tr("die Datei endet nach Datensatz %1; der Kopf kündigt %2 an").arg(lines - 2).arg(count)};
    if (lines > count + 2)
        return Failure{count + 3,
                       Texts::tr("die Datei enthält mehr Datensätze als die %1, die der Kopf ankündigt").arg(count)};
    return std::nullopt;
}

// Each record's four values as written, and its readings (channel 1's once
// its unit is found).
struct Fields {
    // One more than the count, because record 0 has a slot too.
    explicit Fields(int count) : values(std::size_t(count) + 1), records(std::size_t(count) + 1) {}
    std::vector<std::array<QByteArray, 4>> values;
    std::vector<SampleRecord> records;
};

// Record i's line (line i + 2 of the file): its number, four values, and the
// readings behind channels 2 to 4.
std::optional<Failure> ReadRecordLine(int i, const QByteArray& line, const Head& head, Fields& fields)
{
    const int lineNo = i + 2;
    const char sepChar = char(head.separator.unicode());
    // Splitting at the semicolon alone leaves the blank at the front of each value, where the loop
    // below demands it and cuts it off.
    const QList<QByteArray> parts = line.split(';');
    if (parts.size() != 5)
        return Failure{lineNo, Texts::tr("sie enthält keine Datensatznummer mit vier Werten, getrennt durch „; “")};
    // The number must have the writer's padding as well, so record 7 has to read "   7". Skipped,
    // repeated or reordered records fail here.
    if (parts[0] != QByteArray::number(i).rightJustified(4, ' '))
        return Failure{lineNo, Texts::tr("hier wurde Datensatz %1 erwartet").arg(i)};
    std::array<QByteArray, 4>& v = fields.values[std::size_t(i)];
    for (int c = 0; c < 4; ++c) {
        const QByteArray& field = parts[c + 1];
        if (!field.startsWith(' ') || !LooksLikeValue(field.mid(1), sepChar))
            return Failure{lineNo, Texts::tr("Wert %1 ist keine Zahl mit zwei Nachkommastellen und „%2“")
                                       .arg(c + 1)
                                       .arg(head.separator)};
        v[std::size_t(c)] = field.mid(1);
    }
    SampleRecord& r = fields.records[std::size_t(i)];
    std::uint8_t* channels[3] = {&r.Ch2, &r.Ch3, &r.Ch4};
    for (int c = 1; c < 4; ++c) {
        // The writer puts no unit on channels 2 to 4, so they are always matched in volts. Channel
        // 1 is left for FindChannel1, since its unit can only be judged over all records.
        const int reading = ReadingFor(v[std::size_t(c)], head.factor, Unit::Volt, head.separator);
        if (reading < 0)
            return Failure{lineNo, Texts::tr("Wert %1 kann mit dem Faktor %2 nicht gemessen worden sein")
                                       .arg(c + 1)
                                       .arg(head.factorText)};
        *channels[c - 1] = std::uint8_t(reading);
    }
    return std::nullopt;
}

// Fields first; channel 1 waits for its unit.
std::optional<Failure> ReadRecordLines(const QList<QByteArray>& lines, const Head& head, Fields& fields)
{
    for (int i = 0; i <= head.count; ++i) {
        if (std::optional<Failure> f = ReadRecordLine(i, lines[i + 1], head, fields))
            return f;
    }
    return std::nullopt;
}

// The first unit under which every channel-1 value is one a reading gives,
// with those readings; else the line where the unit that went furthest broke.
std::optional<Failure> FindChannel1(const Head& head, Fields& fields, Unit& found)
{
    Failure furthest{0, QString()};
    for (Unit unit : {Unit::Volt, Unit::Celsius50, Unit::Celsius100}) {
        int i = 0;
        for (; i <= head.count; ++i) {
            const int reading = ReadingFor(fields.values[std::size_t(i)][0], head.factor, unit, head.separator);
            if (reading < 0)
                break;
            // Stored while the unit is still on trial. A unit that breaks leaves some readings
            // behind, but one that succeeds has overwritten every record from 0 to count.
            fields.records[std::size_t(i)].Ch1 = std::uint8_t(reading);
        }
        // The loop ran to its end without a break, so every value fitted this unit.
        if (i > head.count) {
            found = unit;
            return std::nullopt;
        }
        if (i + 2 > furthest.line)
            furthest = {i + 2,
                        Texts::tr("Wert 1 kann mit dem Faktor %1 weder in Volt noch in Grad "
                                  "gemessen worden sein")
                            .arg(head.factorText)};
    }
    return furthest;
}

// The finished run the file holds, saved in exactly these bytes.
Run RunOf(const Head& head, const std::vector<SampleRecord>& records, Unit unit, const QString& path,
          const QByteArray& bytes, qint64 startedMsUtc)
{
    // The head gives only count, interval and factor. The kind is therefore set to Timed here, and
    // the start time comes from the caller.
    RunStart start;
    start.kind = RunKind::Timed;
    start.plannedCount = head.count;
    start.intervalMs = int(head.intervalMs);
    start.calFactor = head.factor;
    start.unit = unit;
    start.startedMsUtc = startedMsUtc;
    Run run;
    // Record 0 goes in with begin, so the loop starts at 1.
    run.begin(start, records[0]);
    for (int i = 1; i <= head.count; ++i)
        run.store(i, records[std::size_t(i)], true);
    run.finish(RunStanding::Ended, head.count);
    // The file holds exactly these bytes: a run read from it counts as saved there.
    run.setSaved(SavedFile{path, bytes.size(), startedMsUtc,
                           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)});
    return run;
}

}  // namespace

// Divides the value by the step of one reading, rounds, and then proves the candidate by
// formatting it. With factor 0.01965, "3,93" gives 200, which formats as "3,93" again. "3,94"
// gives about 200.5, rounds to 201 and formats as "3,95", so the answer is -1.
int ReadingFor(const QByteArray& text, double factor, Unit unit, QChar sep)
{
    bool ok = false;
    QByteArray plain = text;
    plain.replace(char(sep.unicode()), '.');
    const double value = plain.toDouble(&ok);
    if (!ok)
        return -1;
    const double perReading = InUnit(factor, unit);
    // A factor of zero would divide by zero. Every reading then shows the same value, so 0 stands
    // for all of them.
    const long long reading = perReading == 0.0 ? 0 : std::llround(value / perReading);
    if (reading < 0 || reading > 255)
        return -1;
    // The exact comparison is what makes a file that was read and saved again come out with the
    // same lines.
    if (FormatFixed(InUnit(static_cast<double>(reading) * factor, unit), 2, sep).toLatin1() != text)
        return -1;
    return int(reading);
}

Parsed<DataFileContents> ReadDataFile(const QByteArray& bytes, const QString& path, qint64 startedMsUtc)
{
    auto fail = [](const Failure& f) { return Parsed<DataFileContents>::failedAt(f.line, f.problem); };

    const QList<QByteArray> lines = SplitLines(bytes);
    if (lines.isEmpty())
        return fail({1, Texts::tr("die Datei ist leer")});
    Head head;
    if (const std::optional<Failure> f = ReadHead(lines[0], head))
        return fail(*f);
    // Must come before the records are read: ReadRecordLines indexes lines up to count + 1 without
    // a test of its own.
    if (const std::optional<Failure> f = CheckLineCount(int(lines.size()), head.count))
        return fail(*f);
    Fields fields(head.count);
    if (const std::optional<Failure> f = ReadRecordLines(lines, head, fields))
        return fail(*f);
    Unit unit = Unit::Volt;
    if (const std::optional<Failure> f = FindChannel1(head, fields, unit))
        return fail(*f);
    return Parsed<DataFileContents>::of(
        DataFileContents{RunOf(head, fields.records, unit, path, bytes, startedMsUtc), head.separator});
}

}  // namespace lumetra
