#include "csv_import.h"

#include "data_file_reader.h"
#include "number_format.h"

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
    QList<QByteArray> lines = (bytes.startsWith(ByteOrderMark) ? bytes.mid(ByteOrderMark.size()) : bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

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

struct Line {
    double planned = 0;
    std::array<QByteArray, 4> values;
    std::optional<double> measured;
    bool whole = true;
};

}  // namespace

bool LooksLikeCsvExport(const QByteArray& bytes)
{
    return HeadingLine(Lines(bytes.left(8192))) >= 0;
}

Parsed<Run> ReadCsvExport(const QByteArray& bytes, const QList<double>& factors, qint64 startedMsUtc)
{
    auto fail = [](int line, const QString& why) { return Parsed<Run>::failedAt(line, why); };
    const QList<QByteArray> lines = Lines(bytes);
    const int heading = HeadingLine(lines);
    if (heading < 0)
        return fail(1, CsvTexts::tr("sie beginnt nicht mit der Kopfzeile eines Exports („Zeit [s];CH1 [V];…“)"));
    const char field = lines[heading].at(TimeTitle.size());
    const QList<QByteArray> titles = Split(lines[heading], field);
    if (titles.size() < Fields || (titles[1] != "CH1 [V]" && titles[1] != "CH1 [°C]") || titles[2] != "CH2 [V]"
        || titles[3] != "CH3 [V]" || titles[4] != "CH4 [V]" || titles[5] != "gemessen [s]"
        || titles[6] != "vollständig")
        return fail(heading + 1, CsvTexts::tr("die Kopfzeile ist nicht die eines Exports einer Messung"));
    const bool celsius = titles[1] == "CH1 [°C]";
    const int count = static_cast<int>(lines.size()) - heading - 1;
    if (count < 1)
        return fail(heading + 2, CsvTexts::tr("nach der Kopfzeile folgt kein Datensatz"));
    if (count > MaxRecordCount)
        return fail(heading + 2 + MaxRecordCount,
                    CsvTexts::tr("die Datei enthält mehr als %1 Datensätze").arg(MaxRecordCount));

    // With semicolons the decimal separator is the regional one, either.
    const bool semicolons = field == ';';
    std::vector<Line> records(static_cast<std::size_t>(count));
    char decimal = '.';
    for (int i = 0; i < count; ++i) {
        const int lineNo = heading + 2 + i;
        const QList<QByteArray> cells = Split(lines[heading + 1 + i], field);
        if (cells.size() != titles.size())
            return fail(lineNo, CsvTexts::tr("sie hat nicht %1 Felder").arg(titles.size()));
        if (i == 0 && semicolons && cells[0].contains(','))
            decimal = ',';
        Line& r = records[static_cast<std::size_t>(i)];
        const std::optional<double> planned = Number(cells[0], decimal);
        if (!planned)
            return fail(lineNo, CsvTexts::tr("die Zeit ist keine Zahl"));
        r.planned = *planned;
        for (int c = 0; c < 4; ++c)
            r.values[static_cast<std::size_t>(c)] = cells[c + 1];
        if (!cells[5].isEmpty()) {
            r.measured = Number(cells[5], decimal);
            if (!r.measured)
                return fail(lineNo, CsvTexts::tr("die gemessene Zeit ist keine Zahl"));
        }
        if (cells[6] != "1" && cells[6] != "0")
            return fail(lineNo, CsvTexts::tr("„vollständig“ ist weder 1 noch 0"));
        r.whole = cells[6] == "1";
    }

    // The interval and the trigger record from the planned times.
    const double first = records[0].planned;
    const std::int64_t intervalUs =
        std::llround((count > 1 ? records[1].planned - first : first) * UsPerSecond / UsPerMs) * UsPerMs;
    if (intervalUs <= 0)
        return fail(heading + 2, CsvTexts::tr("die Zeiten steigen nicht von Datensatz zu Datensatz"));
    const long long trigger = 1 - std::llround(first * UsPerSecond / static_cast<double>(intervalUs));
    if (trigger < 0 || trigger > count)
        return fail(heading + 2, CsvTexts::tr("die erste Zeit passt zu keinem Datensatz"));
    for (int i = 0; i < count; ++i) {
        const double expected = static_cast<double>((i + 1 - trigger) * intervalUs) / UsPerSecond;
        if (std::abs(records[static_cast<std::size_t>(i)].planned - expected) > 0.0005)
            return fail(heading + 2 + i, CsvTexts::tr("die Zeit passt nicht zum Intervall der Datensätze davor"));
    }

    // The factor (and the scale) under which every value is a reading.
    const QChar sep = QLatin1Char(decimal);
    const QList<Unit> units = celsius ? QList<Unit>{Unit::Celsius50, Unit::Celsius100} : QList<Unit>{Unit::Volt};
    std::vector<SampleRecord> samples(static_cast<std::size_t>(count));
    std::optional<double> factorFound;
    Unit unitFound = Unit::Volt;
    for (double factor : factors) {
        for (Unit unit : units) {
            bool all = true;
            for (int i = 0; i < count && all; ++i) {
                const Line& r = records[static_cast<std::size_t>(i)];
                std::array<int, 4> codes{};
                for (int c = 0; c < 4 && all; ++c) {
                    codes[static_cast<std::size_t>(c)] =
                        ReadingFor(r.values[static_cast<std::size_t>(c)], factor, c == 0 ? unit : Unit::Volt, sep);
                    all = codes[static_cast<std::size_t>(c)] >= 0;
                }
                samples[static_cast<std::size_t>(i)] = SampleRecord{std::uint8_t(codes[0]), std::uint8_t(codes[1]),
                                                                    std::uint8_t(codes[2]), std::uint8_t(codes[3])};
            }
            if (all) {
                factorFound = factor;
                unitFound = unit;
                break;
            }
        }
        if (factorFound)
            break;
    }
    if (!factorFound) {
        QStringList tried;
        for (double f : factors)
            tried << FormatFixed(f, 5, sep);
        return fail(heading + 2, CsvTexts::tr("die Werte passen zu keinem der Kalibrierfaktoren %1")
                                     .arg(tried.join(QStringLiteral(", "))));
    }

    // Send times as kept: from the capture clock, the trigger record's
    // command at its planned time. A run that kept none wrote its planned times.
    bool sentTimes = false;
    for (const Line& r : records)
        sentTimes = sentTimes || !r.measured || std::abs(*r.measured - r.planned) > 0.5e-6;
    const std::int64_t shiftUs = trigger * intervalUs;

    RunStart start;
    start.kind = intervalUs == UsPerMs ? RunKind::SingleShot : RunKind::Timed;
    start.plannedCount = count;
    start.intervalMs = intervalUs < UsPerSecond ? static_cast<int>(intervalUs / UsPerMs) : 0;
    start.secondsPerRecord = intervalUs < UsPerSecond ? 0 : static_cast<int>(intervalUs / UsPerSecond);
    start.calFactor = *factorFound;
    start.unit = unitFound;
    start.startedMsUtc = startedMsUtc;
    Run run;
    run.begin(start, SampleRecord{});
    for (int i = 0; i < count; ++i) {
        const Line& r = records[static_cast<std::size_t>(i)];
        const qint64 sent = sentTimes && r.measured ? std::llround(*r.measured * UsPerSecond) + shiftUs : NoSentTime;
        run.store(i + 1, samples[static_cast<std::size_t>(i)], r.whole, sent);
    }
    run.finish(RunStanding::Ended, count);
    if (trigger > 0)
        run.setTrigger({static_cast<int>(trigger), CsvTexts::tr("Bedingung nicht in der Datei")});
    return Parsed<Run>::of(run);
}

}  // namespace lumetra
