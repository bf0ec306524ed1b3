/*
 * Builds the CSV table of a viewed run in memory and writes it to a path in one go. CsvBytes
 * strings together the byte-order mark, the label block, the heading and one line per record;
 * CsvLine gives the run's own fields and ExtraFields the calculated ones, which bring their
 * leading separators along so that both can be joined directly. Both separators follow from the
 * CsvConvention, so heading, titles and records have to be made with the same one for the columns
 * to line up.
 */
#include "csv_export.h"

#include "number_format.h"
#include "run_quantities.h"
#include "run_values.h"
#include "whole_file.h"

#include <cmath>

namespace lumetra {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
constexpr int ValueDecimals = 2;         // as the data file
constexpr int PlannedDecimals = 3;       // planned times are whole milliseconds
constexpr int MeasuredDecimals = 6;      // measured times are microseconds

QChar FieldSeparator(CsvConvention convention)
{
    return convention == CsvConvention::CommaPoint ? QLatin1Char(',') : QLatin1Char(';');
}

QChar DecimalSeparator(CsvConvention convention, QChar regional)
{
    // The regional separator counts only with semicolons; a decimal comma under CommaPoint would
    // split 1,25 into two fields.
    return convention == CsvConvention::CommaPoint ? QLatin1Char('.') : regional;
}

// A title as a spreadsheet reads it back whole: quoted where it holds the
// separator, a quote or a line end.
QString CsvTitle(const QString& title, QChar fieldSeparator)
{
    if (!title.contains(fieldSeparator) && !title.contains(QLatin1Char('"')) && !title.contains(QLatin1Char('\n'))
        && !title.contains(QLatin1Char('\r')))
        return title;
    QString quoted = title;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray ExtraFields(const std::vector<CsvColumn>& extra, int i, CsvConvention convention, QChar regional)
{
    QString fields;
    for (const CsvColumn& column : extra) {
        // The separator is written even when no value follows, so a record without a value still
        // has as many fields as the heading has titles.
        fields += FieldSeparator(convention);
        // A series shorter than the run reads as NaN past its end, and every value that is not
        // finite leaves its field empty.
        const double v = i < static_cast<int>(column.values.size()) ? column.values[static_cast<std::size_t>(i)]
                                                                     : std::nan("");
        if (std::isfinite(v))
            fields += FormatFixed(v, column.decimals, DecimalSeparator(convention, regional));
    }
    return fields.toUtf8();
}

}  // namespace

std::vector<CsvColumn> QuantityCsvColumns(const RunQuantities& quantities, const ViewedRun& run)
{
    std::vector<CsvColumn> columns;
    // Plain channels are left out, as the run's own columns already show them in the same form.
    for (int c = 0; c < ConvertedChannels; ++c)
        if (!quantities.channels[static_cast<std::size_t>(c)].isPlain())
            columns.push_back({QuantityName(quantities, run, c) + QStringLiteral(" [") + QuantityUnit(quantities, run, c)
                                   + QLatin1Char(']'),
                               QuantitySeries(quantities, run, c), QuantityDecimals(quantities, run, c) + 1});
    return columns;
}

QByteArray CsvHeading(Unit unit, CsvConvention convention)
{
    // Channel 1 follows the temperature scale, as in the data file.
    const QString ch1Unit = UnitSymbol(unit);
    const QStringList fields{QStringLiteral("Zeit [s]"),
                             QStringLiteral("CH1 [%1]").arg(ch1Unit),
                             QStringLiteral("CH2 [V]"),
                             QStringLiteral("CH3 [V]"),
                             QStringLiteral("CH4 [V]"),
                             QStringLiteral("gemessen [s]"),
                             QStringLiteral("vollständig")};
    return fields.join(FieldSeparator(convention)).toUtf8();
}

QString CsvText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CsvLabelBlock(const RunLabel& label, CsvConvention convention)
{
    if (label.isEmpty())
        return {};
    const QChar field = FieldSeparator(convention);
    QByteArray block;
    if (!label.name.isEmpty())
        block += (QStringLiteral("Name") + field + CsvText(label.name)).toUtf8() + LineEnd;
    if (!label.note.isEmpty()) {
        QString note = label.note;
        // The pair has to be replaced before the lone CR: the other way round "a\r\nb" would
        // become "a\n\nb" and give an empty "Notiz" line between the two.
        note.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& line : note.split(QLatin1Char('\n')))
            block += (QStringLiteral("Notiz") + field + CsvText(line)).toUtf8() + LineEnd;
    }
    return block;
}

QByteArray CsvLine(const ViewedRun& run, int i, CsvConvention convention, QChar regionalSeparator)
{
    const QChar sep = DecimalSeparator(convention, regionalSeparator);
    const SampleRecord& r = run.records[static_cast<std::size_t>(i)];
    // Channel 1 is calibrated first and then put on the run's scale; the other three stay in
    // calibrated volts whatever the unit.
    const double values[4] = {InUnit(r.Ch1 * run.calFactor, run.unit), r.Ch2 * run.calFactor,
                              r.Ch3 * run.calFactor, r.Ch4 * run.calFactor};
    QStringList fields;
    fields << FormatFixed(PlannedSeconds(run, i), PlannedDecimals, sep);
    for (double v : values)
        fields << FormatFixed(v, ValueDecimals, sep);
    // Empty where the record's period sent no command of its own.
    const std::optional<double> measured = MeasuredSeconds(run, i);
    // The empty string still counts as a field in the join, which keeps the 0 or 1 after it in the
    // seventh column.
    fields << (measured ? FormatFixed(*measured, MeasuredDecimals, sep) : QString());
    fields << (run.whole[static_cast<std::size_t>(i)] ? QStringLiteral("1") : QStringLiteral("0"));
    return fields.join(FieldSeparator(convention)).toUtf8();
}

QByteArray CsvBytes(const ViewedRun& run, CsvConvention convention, QChar regionalSeparator,
                    const std::vector<CsvColumn>& extra)
{
    const bool marked = !run.markers.empty();
    const QByteArray field = QString(FieldSeparator(convention)).toUtf8();
    // Neither CsvHeading nor CsvLine ends its line, which is what lets the further titles and
    // fields be appended before LineEnd.
    QByteArray bytes = ByteOrderMark + CsvLabelBlock(run.label, convention) + CsvHeading(run.unit, convention);
    // The calculated columns after the run's own, the markers last.
    for (const CsvColumn& column : extra)
        bytes += (FieldSeparator(convention) + CsvTitle(column.title, FieldSeparator(convention))).toUtf8();
    if (marked)
        bytes += field + QByteArrayLiteral("Markierung");
    bytes += LineEnd;
    // Only an estimate that saves repeated growing: 48 bytes per record and 12 more per extra
    // column. Longer lines still fit, as the array grows by itself.
    bytes.reserve(bytes.size() + run.count() * (48 + 12 * static_cast<int>(extra.size())));
    auto marker = run.markers.begin();
    for (int i = 0; i < run.count(); ++i) {
        bytes += CsvLine(run, i, convention, regionalSeparator) + ExtraFields(extra, i, convention, regionalSeparator);
        if (marked) {
            bytes += field;
            // The iterator only moves forward, so the markers have to be sorted by record.
            // marker->record counts from 1 and i from 0. With markers at 3, 3 and 5, i = 2 writes
            // the text of the first; i = 3 passes both and stops at 5, which i = 4 then writes. Of
            // several markers on one record only the first appears.
            while (marker != run.markers.end() && marker->record < i + 1)
                ++marker;
            if (marker != run.markers.end() && marker->record == i + 1)
                bytes += CsvText(marker->text.isEmpty() ? QStringLiteral("Markierung") : marker->text).toUtf8();
        }
        bytes += LineEnd;
    }
    return bytes;
}

Outcome WriteCsv(const QString& path, const ViewedRun& run, CsvConvention convention,
                 QChar regionalSeparator, const std::vector<CsvColumn>& extra)
{
    const QByteArray bytes = CsvBytes(run, convention, regionalSeparator, extra);
    // A short write makes the lambda return false, which reports to WriteWholeFile that the
    // content is not complete.
    return WriteWholeFile(path, [&](QSaveFile& file) { return file.write(bytes) == bytes.size(); });
}

}  // namespace lumetra
