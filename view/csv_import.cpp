/*
 * Reads the bytes of a CSV export back into a Run, in steps that each need the result of the one
 * before. The bytes are cut into lines, the heading settles separator and column count, the record
 * lines are parsed with the values still as text, the planned times give interval and trigger, and
 * the values are then matched against the offered calibration factors. RunOf builds the run from
 * these parts only when all of them succeeded. Each step returns a Parsed result, and the first
 * failure goes up to the caller with its line number, counted from 1 over the whole file including
 * the lines before the heading.
 */
#include "csv_import.h"

#include "data_file_reader.h"
#include "number_format.h"
#include "record_interval.h"

#include <QCoreApplication>
#include <QList>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace lumetra {

namespace {

class CsvTexts {
    Q_DECLARE_TR_FUNCTIONS(CsvImport)
};

const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray TimeTitle = QByteArrayLiteral("Zeit [s]");
// A head block of a few notes before the heading, never more.
constexpr int MostHeadLines = 64;
// The run's own columns; the export's columns after them (channels in their
// quantities, calculated ones, markers) are passed over.
constexpr int Fields = 7;
constexpr std::int64_t UsPerMs = 1000;
constexpr std::int64_t UsPerSecond = 1000000;

QList<QByteArray> Lines(const QByteArray& bytes)
{
    // The byte-order mark has to go first, or the heading on the first line would not start with
    // its title.
    QList<QByteArray> lines = (bytes.startsWith(ByteOrderMark) ? bytes.mid(ByteOrderMark.size()) : bytes).split('\n');
    // A line end after the last record leaves one empty piece behind, which would otherwise count
    // as a record with too few fields. Only one is removed; further empty lines at the end are
    // still read as records and refused.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

// Index of the first line that starts with the time title and a separator, or -1 when none of the
// first MostHeadLines lines does.
int HeadingLine(const QList<QByteArray>& lines)
{
    for (int i = 0; i < lines.size() && i < MostHeadLines; ++i)
        if (lines[i].startsWith(TimeTitle + ';') || lines[i].startsWith(TimeTitle + ','))
            return i;
    return -1;
}

// The fields of a line: split at `field` outside quotes, a quoted field
// unquoted (a doubled quote in it is one).
QList<QByteArray> Split(const QByteArray& line, char field)
{
    QList<QByteArray> fields;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                // Passes over the second quote of the pair, which would otherwise be taken for the
                // end of the quoted field.
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == field) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // No separator follows the last field, so it is added here. An empty line therefore gives one
    // empty field, not none.
    fields << current;
    return fields;
}

std::optional<double> Number(const QByteArray& text, char decimal)
{
    QByteArray plain = text;
    if (decimal != '.')
        plain.replace(decimal, '.');
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok && !plain.isEmpty() ? std::optional<double>(value) : std::nullopt;
}

// One record as the file has it. The values stay text because the factor they were written under
// is found only later, in ReadReadings; measured is empty where its field was.
struct Line {
    double planned = 0;
    std::array<QByteArray, 4> values;
    std::optional<double> measured;
    bool whole = true;
};

// Hands a failure on under another result type, with line and reason unchanged. Only for a result
// that has failed.
template <typename T, typename U>
Parsed<T> FailedAs(const Parsed<U>& failure)
{
    return Parsed<T>::failedAt(failure.line(), failure.why());
}

// The heading: where it is, the field separator it uses, its columns, and
// whether CH1 reads in °C.
struct Heading {
    int index = 0;  // into the lines
    char field = ';';
    int columns = 0;
    bool celsius = false;
};

Parsed<Heading> ReadHeading(const QList<QByteArray>& lines)
{
    const int index = HeadingLine(lines);
    if (index < 0)
        return Parsed<Heading>::failedAt(
            1, CsvTexts::tr("sie beginnt nicht mit der Kopfzeile eines Exports („Zeit [s];CH1 [V];…“)"));
    Heading heading;
    heading.index = index;
    // HeadingLine has matched the title together with the byte after it, so that byte exists and
    // is ';' or ','.
    heading.field = lines[index].at(TimeTitle.size());
    const QList<QByteArray> titles = Split(lines[index], heading.field);
    // The size is tested first because the comparisons after it index up to titles[6]. More than
    // seven titles are accepted.
    if (titles.size() < Fields || (titles[1] != "CH1 [V]" && titles[1] != "CH1 [°C]") || titles[2] != "CH2 [V]"
        || titles[3] != "CH3 [V]" || titles[4] != "CH4 [V]" || titles[5] != "gemessen [s]"
        || titles[6] != "vollständig")
        return Parsed<Heading>::failedAt(index + 1, CsvTexts::tr("die Kopfzeile ist nicht die eines Exports einer Messung"));
    // Counts the further columns as well, since every record line is held to the full width of the
    // heading.
    heading.columns = static_cast<int>(titles.size());
    heading.celsius = titles[1] == "CH1 [°C]";
    return Parsed<Heading>::of(heading);
}

// One record's line (number `lineNo` in the file), its values still as written.
Parsed<Line> ReadRecordLine(const QByteArray& text, int lineNo, const Heading& heading, char decimal)
{
    auto fail = [lineNo](const QString& why) { return Parsed<Line>::failedAt(lineNo, why); };
    const QList<QByteArray> cells = Split(text, heading.field);
    // Guards the fixed indexes 0 to 6 below, as ReadHeading let through no heading with fewer than
    // Fields columns. It also catches a decimal comma in a comma-separated file, which adds a
    // field.
    if (cells.size() != heading.columns)
        return fail(CsvTexts::tr("sie hat nicht %1 Felder").arg(heading.columns));
    Line r;
    const std::optional<double> planned = Number(cells[0], decimal);
    if (!planned)
        return fail(CsvTexts::tr("die Zeit ist keine Zahl"));
    r.planned = *planned;
    for (int c = 0; c < 4; ++c)
        r.values[static_cast<std::size_t>(c)] = cells[c + 1];
    if (!cells[5].isEmpty()) {
        r.measured = Number(cells[5], decimal);
        if (!r.measured)
            return fail(CsvTexts::tr("die gemessene Zeit ist keine Zahl"));
    }
    if (cells[6] != "1" && cells[6] != "0")
        return fail(CsvTexts::tr("„vollständig“ ist weder 1 noch 0"));
    r.whole = cells[6] == "1";
    return Parsed<Line>::of(r);
}

// The records after the heading and the decimal separator they are written with.
struct Body {
    std::vector<Line> records;
    char decimal = '.';
};

Parsed<Body> ReadRecordLines(const QList<QByteArray>& lines, const Heading& heading)
{
    const int count = static_cast<int>(lines.size()) - heading.index - 1;
    if (count < 1)
        return Parsed<Body>::failedAt(heading.index + 2, CsvTexts::tr("nach der Kopfzeile folgt kein Datensatz"));
    if (count > MaxRecordCount)
        return Parsed<Body>::failedAt(heading.index + 2 + MaxRecordCount,
                                      CsvTexts::tr("die Datei enthält mehr als %1 Datensätze").arg(MaxRecordCount));
    Body body;
    body.records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The first record's time decides for the whole body: "0,100" sets the comma, "0.100"
        // leaves the point. With commas as field separators it stays the point.
        const QByteArray& text = lines[heading.index + 1 + i];
        // With semicolons the decimal separator is the regional one, either.
        if (i == 0 && heading.field == ';' && Split(text, heading.field).value(0).contains(','))
            body.decimal = ',';
        const Parsed<Line> line = ReadRecordLine(text, heading.index + 2 + i, heading, body.decimal);
        if (!line)
            return FailedAs<Body>(line);
        body.records.push_back(line.value());
    }
    return Parsed<Body>::of(std::move(body));
}

// The interval and the trigger record, from the planned times.
struct Timing {
    std::int64_t intervalUs = 0;
    long long trigger = 0;  // 0: no trigger
};

// Finds interval and trigger from the first times and then holds every record to them: record n,
// counted from 1, is planned at (n - trigger) · interval. Times of -0.200, -0.100 and 0.000 s give
// 100 ms and 1 - (-2) = 3, so the third record is the trigger. A run starting at 0.100 s gives 1 -
// 1 = 0, no trigger. A single record has no neighbour, so its own time is taken as the interval.
Parsed<Timing> ReadTiming(const std::vector<Line>& records, int firstLineNo)
{
    const int count = static_cast<int>(records.size());
    const double first = records[0].planned;
    Timing timing;
    // Judged as numbers before they are rounded: a time far beyond any run
    // would not fit the whole microseconds.
    const double intervalMs = (count > 1 ? records[1].planned - first : first) * UsPerSecond / UsPerMs;
    // Written as a negated comparison so that NaN fails too. From 0.5 up the interval rounds to at
    // least 1 ms, which keeps the division for the trigger from being one by zero.
    if (!(intervalMs >= 0.5) || intervalMs > double(MaxIntervalMs))
        return Parsed<Timing>::failedAt(firstLineNo,
                                        CsvTexts::tr("die Zeiten steigen nicht von Datensatz zu Datensatz"));
    // Rounding to whole milliseconds removes the small error left by subtracting two decimal
    // fractions.
    timing.intervalUs = std::llround(intervalMs) * UsPerMs;
    const double trigger = 1 - std::round(first * UsPerSecond / static_cast<double>(timing.intervalUs));
    // Tested while still a double, because converting a value out of range to an integer is
    // undefined.
    if (!(trigger >= 0) || trigger > count)
        return Parsed<Timing>::failedAt(firstLineNo, CsvTexts::tr("die erste Zeit passt zu keinem Datensatz"));
    timing.trigger = static_cast<long long>(trigger);
    if (timing.trigger < 0 || timing.trigger > count)
        return Parsed<Timing>::failedAt(firstLineNo, CsvTexts::tr("die erste Zeit passt zu keinem Datensatz"));
    for (int i = 0; i < count; ++i) {
        // Multiplied in whole microseconds from the record's number, not added up from record to
        // record, so no rounding error builds up over a long run. The tolerance is half a
        // millisecond, half of the last decimal the export writes for planned times.
        const double expected = static_cast<double>((i + 1 - timing.trigger) * timing.intervalUs) / UsPerSecond;
        if (std::abs(records[static_cast<std::size_t>(i)].planned - expected) > 0.0005)
            return Parsed<Timing>::failedAt(
                firstLineNo + i, CsvTexts::tr("die Zeit passt nicht zum Intervall der Datensätze davor"));
    }
    return Parsed<Timing>::of(timing);
}

// The converter's readings and the factor (and the scale) they were taken under.
struct Readings {
    std::vector<SampleRecord> samples;
    double factor = 0.0;
    Unit unit = Unit::Volt;
};

// Whether every value is a reading under `factor` and `unit` (CH1's); the readings when so.
std::optional<std::vector<SampleRecord>> ReadingsUnder(const std::vector<Line>& records, double factor, Unit unit,
                                                       QChar sep)
{
    std::vector<SampleRecord> samples(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::array<int, 4> codes{};
        for (int c = 0; c < 4; ++c) {
            const auto k = static_cast<std::size_t>(c);
            // A negative code means that no reading gives this text under the factor. One such
            // value rules out the factor for the whole run, since all records share it. Only CH1
            // is looked up on the temperature scale.
            codes[k] = ReadingFor(records[i].values[k], factor, c == 0 ? unit : Unit::Volt, sep);
            if (codes[k] < 0)
                return std::nullopt;
        }
        samples[i] = SampleRecord{std::uint8_t(codes[0]), std::uint8_t(codes[1]), std::uint8_t(codes[2]),
                                  std::uint8_t(codes[3])};
    }
    return samples;
}

Parsed<Readings> ReadReadings(const Body& body, bool celsius, const QList<double>& factors, int firstLineNo)
{
    const QChar sep = QLatin1Char(body.decimal);
    // The heading says °C but not which of the two scales, so both are tried.
    const QList<Unit> units = celsius ? QList<Unit>{Unit::Celsius50, Unit::Celsius100} : QList<Unit>{Unit::Volt};
    // The first match wins, with the factors outside and the scales inside: for factors f and g
    // the order is f/50, f/100, g/50, g/100. Where the values fit several, the order of the
    // caller's list decides.
    for (double factor : factors)
        for (Unit unit : units)
            if (std::optional<std::vector<SampleRecord>> samples = ReadingsUnder(body.records, factor, unit, sep))
                return Parsed<Readings>::of({std::move(*samples), factor, unit});
    QStringList tried;
    for (double f : factors)
        tried << FormatFixed(f, 5, sep);
    // The failure points to the first record, as the factors are judged over all records and not
    // by one line.
    return Parsed<Readings>::failedAt(firstLineNo, CsvTexts::tr("die Werte passen zu keinem der Kalibrierfaktoren %1")
                                                       .arg(tried.join(QStringLiteral(", "))));
}

Run RunOf(const std::vector<Line>& records, const Timing& timing, const Readings& readings, qint64 startedMsUtc)
{
    const int count = static_cast<int>(records.size());
    // Send times as kept: from the capture clock, the trigger record's
    // command at its planned time. A run that kept none wrote its planned times.
    bool sentTimes = false;
    // One empty field, or one time more than half a microsecond off its planned time, shows that
    // the run kept send times. If all of them equal the planned times, none are stored.
    for (const Line& r : records)
        sentTimes = sentTimes || !r.measured || std::abs(*r.measured - r.planned) > 0.5e-6;
    // The file's times count from the trigger record, the stored ones from the capture clock,
    // where record n is planned at n · interval. With trigger 3 and 100 ms the shift is 300000 µs,
    // so a measured -0.100 s of record 2 becomes 200000 µs. Without a trigger it is 0.
    const std::int64_t shiftUs = timing.trigger * timing.intervalUs;

    RunStart start;
    // The file does not name the kind of run, so it is told from the interval: 1 ms makes it a
    // single shot.
    start.kind = timing.intervalUs == UsPerMs ? RunKind::SingleShot : RunKind::Timed;
    start.plannedCount = count;
    // Only one of the two fields is set, the other stays 0: 250000 µs gives 250 ms and 0 s.
    start.intervalMs = timing.intervalUs < UsPerSecond ? static_cast<int>(timing.intervalUs / UsPerMs) : 0;
    start.secondsPerRecord = timing.intervalUs < UsPerSecond ? 0 : static_cast<int>(timing.intervalUs / UsPerSecond);
    start.calFactor = readings.factor;
    start.unit = readings.unit;
    start.startedMsUtc = startedMsUtc;
    Run run;
    run.begin(start, SampleRecord{});
    for (int i = 0; i < count; ++i) {
        const Line& r = records[static_cast<std::size_t>(i)];
        // A record with an empty measured field gets NoSentTime even in a run that kept times, so
        // the gap survives the way back.
        const qint64 sent = sentTimes && r.measured ? std::llround(*r.measured * UsPerSecond) + shiftUs : NoSentTime;
        run.store(i + 1, readings.samples[static_cast<std::size_t>(i)], r.whole, sent);
    }
    run.finish(RunStanding::Ended, count);
    // The file shows where the trigger lies but not what set it off, so a fixed text stands in for
    // the condition.
    if (timing.trigger > 0)
        run.setTrigger({static_cast<int>(timing.trigger), CsvTexts::tr("Bedingung nicht in der Datei")});
    return run;
}

}  // namespace

bool LooksLikeCsvExport(const QByteArray& bytes)
{
    // Looks at the first 8192 bytes only, so a large file need not be split just to be recognised.
    // The cut may fall inside a line, which does no harm as only line starts are compared; a
    // heading that begins further back is not found.
    return HeadingLine(Lines(bytes.left(8192))) >= 0;
}

Parsed<Run> ReadCsvExport(const QByteArray& bytes, const QList<double>& factors, qint64 startedMsUtc)
{
    const QList<QByteArray> lines = Lines(bytes);
    const Parsed<Heading> heading = ReadHeading(lines);
    if (!heading)
        return FailedAs<Run>(heading);
    const Parsed<Body> body = ReadRecordLines(lines, heading.value());
    if (!body)
        return FailedAs<Run>(body);
    const int firstLineNo = heading.value().index + 2;
    const Parsed<Timing> timing = ReadTiming(body.value().records, firstLineNo);
    if (!timing)
        return FailedAs<Run>(timing);
    const Parsed<Readings> readings = ReadReadings(body.value(), heading.value().celsius, factors, firstLineNo);
    if (!readings)
        return FailedAs<Run>(readings);
    return Parsed<Run>::of(RunOf(body.value().records, timing.value(), readings.value(), startedMsUtc));
}

}  // namespace lumetra
