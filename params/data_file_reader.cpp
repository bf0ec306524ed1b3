#include "data_file_reader.h"

#include "number_format.h"
#include "record_interval.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <vector>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(DataFileReader)
};

const QByteArray FieldSeparator = QByteArrayLiteral("; ");

struct Failure {
    int line = 0;
    QString problem;
};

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

}  // namespace

int ReadingFor(const QByteArray& text, double factor, Unit unit, QChar sep)
{
    bool ok = false;
    QByteArray plain = text;
    plain.replace(char(sep.unicode()), '.');
    const double value = plain.toDouble(&ok);
    if (!ok)
        return -1;
    const double perReading = InUnit(factor, unit);
    const long long reading = perReading == 0.0 ? 0 : std::llround(value / perReading);
    if (reading < 0 || reading > 255)
        return -1;
    if (FormatFixed(InUnit(static_cast<double>(reading) * factor, unit), 2, sep).toLatin1() != text)
        return -1;
    return int(reading);
}


Parsed<DataFileContents> ReadDataFile(const QByteArray& bytes, const QString& path, qint64 startedMsUtc)
{
    auto fail = [](int line, const QString& problem) { return Parsed<DataFileContents>::failedAt(line, problem); };

    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the last line's end
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (lines.isEmpty())
        return fail(1, Texts::tr("die Datei ist leer"));

    static const QRegularExpression header(QStringLiteral(
        "^Anzahl: (\\d{1,5}) Intervall \\[ms\\]: (\\d{1,7}) Kalibrierfaktor: (-?\\d{1,9})([.,])(\\d{5})$"));
    const QRegularExpressionMatch h = header.match(QString::fromLatin1(lines[0]));
    if (!h.hasMatch())
        return fail(1,
                    Texts::tr("sie ist nicht der Kopf einer Messdatendatei "
                              "(„Anzahl: ... Intervall [ms]: ... Kalibrierfaktor: ...“)"));
    const int count = h.captured(1).toInt();
    const qint64 interval = h.captured(2).toLongLong();
    const QChar sep = h.captured(4).at(0);
    const double factor = (h.captured(3) + QLatin1Char('.') + h.captured(5)).toDouble();
    if (count < 1 || count > MaxRecordCount)
        return fail(1, Texts::tr("die Anzahl %1 liegt nicht zwischen 1 und %2").arg(count).arg(MaxRecordCount));
    if (interval > MaxIntervalMs)
        return fail(1, Texts::tr("das Intervall %1 ms ist länger als 59 min 59 s").arg(interval));
    if (lines.size() < count + 2)
        return fail(
            static_cast<int>(lines.size()) + 1,
            Texts::tr("die Datei endet nach Datensatz %1; der Kopf kündigt %2 an").arg(lines.size() - 2).arg(count));
    if (lines.size() > count + 2)
        return fail(count + 3, Texts::tr("die Datei enthält mehr Datensätze als die %1, die der Kopf ankündigt").arg(count));

    // Fields first; channel 1 waits for its unit.
    const char sepChar = char(sep.unicode());
    std::vector<std::array<QByteArray, 4>> values(std::size_t(count) + 1);
    std::vector<SampleRecord> records(std::size_t(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const int lineNo = i + 2;
        const QList<QByteArray> fields = lines[i + 1].split(';');
        if (fields.size() != 5)
            return fail(lineNo,
                        Texts::tr("sie enthält keine Datensatznummer mit vier Werten, getrennt durch „; “"));
        if (fields[0] != QByteArray::number(i).rightJustified(4, ' '))
            return fail(lineNo, Texts::tr("hier wurde Datensatz %1 erwartet").arg(i));
        std::array<QByteArray, 4>& v = values[std::size_t(i)];
        for (int c = 0; c < 4; ++c) {
            const QByteArray& field = fields[c + 1];
            if (!field.startsWith(' ') || !LooksLikeValue(field.mid(1), sepChar))
                return fail(lineNo,
                            Texts::tr("Wert %1 ist keine Zahl mit zwei Nachkommastellen und „%2“").arg(c + 1).arg(sep));
            v[std::size_t(c)] = field.mid(1);
        }
        SampleRecord& r = records[std::size_t(i)];
        std::uint8_t* channels[3] = {&r.Ch2, &r.Ch3, &r.Ch4};
        for (int c = 1; c < 4; ++c) {
            const int reading = ReadingFor(v[std::size_t(c)], factor, Unit::Volt, sep);
            if (reading < 0)
                return fail(lineNo,
                            Texts::tr("Wert %1 kann mit dem Faktor %2 nicht gemessen worden sein")
                                .arg(c + 1)
                                .arg(h.captured(3) + sep + h.captured(5)));
            *channels[c - 1] = std::uint8_t(reading);
        }
    }

    Failure furthest{0, QString()};
    std::optional<Unit> found;
    for (Unit unit : {Unit::Volt, Unit::Celsius50, Unit::Celsius100}) {
        int i = 0;
        for (; i <= count; ++i) {
            const int reading = ReadingFor(values[std::size_t(i)][0], factor, unit, sep);
            if (reading < 0)
                break;
            records[std::size_t(i)].Ch1 = std::uint8_t(reading);
        }
        if (i > count) {
            found = unit;
            break;
        }
        if (i + 2 > furthest.line)
            furthest = {i + 2,
                        Texts::tr("Wert 1 kann mit dem Faktor %1 weder in Volt noch in Grad "
                                  "gemessen worden sein")
                            .arg(h.captured(3) + sep + h.captured(5))};
    }
    if (!found)
        return fail(furthest.line, furthest.problem);

    RunStart start;
    start.kind = RunKind::Timed;
    start.plannedCount = count;
    start.intervalMs = int(interval);
    start.calFactor = factor;
    start.unit = *found;
    start.startedMsUtc = startedMsUtc;
    Run run;
    run.begin(start, records[0]);
    for (int i = 1; i <= count; ++i)
        run.store(i, records[std::size_t(i)], true);
    run.finish(RunStanding::Ended, count);
    // The file holds exactly these bytes: a run read from it counts as saved there.
    run.setSaved(SavedFile{path, bytes.size(), startedMsUtc,
                           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)});
    return Parsed<DataFileContents>::of(DataFileContents{std::move(run), sep});
}

}  // namespace lumetra
