/*
 * Turns a run into the text of its data file. DataFileHeader and DataFileRecordLine only build
 * bytes; WriteDataFile joins them with line ends inside the callback it hands to WriteWholeFile,
 * where returning false reports a failed write. Records hold raw converter readings, so the values
 * are made here by multiplying with the run's factor. ReadDataFile parses this exact layout, so
 * spacing, decimals and labels must change in both places together.
 */
#include "data_file.h"

#include "number_format.h"
#include "whole_file.h"

#include <algorithm>

namespace lumetra {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QString FieldSeparator = QStringLiteral("; ");

QString Value(double value, QChar sep)
{
    return FormatFixed(value, 2, sep);
}

}  // namespace

QByteArray DataFileHeader(int recordCount, int intervalMs, double calFactor, QChar sep)
{
    return (QStringLiteral("Anzahl: ") + QString::number(recordCount)
            + QStringLiteral(" Intervall [ms]: ") + QString::number(intervalMs)
            + QStringLiteral(" Kalibrierfaktor: ") + FormatFixed(calFactor, 5, sep))
        .toUtf8();
}

QByteArray DataFileRecordLine(int index, const SampleRecord& record, Unit unit, double calFactor,
                              QChar sep)
{
    // Only channel 1 follows the unit. A reading of 200 with the factor 0.01965 is 3.93 before
    // InUnit.
    const double ch1 = InUnit(record.Ch1 * calFactor, unit);

    QString line = QString::number(index).rightJustified(4, QLatin1Char(' '));
    line += FieldSeparator + Value(ch1, sep);
    line += FieldSeparator + Value(record.Ch2 * calFactor, sep);
    line += FieldSeparator + Value(record.Ch3 * calFactor, sep);
    line += FieldSeparator + Value(record.Ch4 * calFactor, sep);
    return line.toUtf8();
}

Written WriteDataFile(const QString& path, const Run& run, const SampleRecord& record0, QChar sep,
                      const std::function<void(int)>& progress)
{
    const int count = std::clamp(run.count(), 0, MaxRecordCount);
    const double factor = run.calFactor();

    return WriteWholeFile(path, [&](QSaveFile& file) {
        if (file.write(DataFileHeader(count, run.intervalMs(), factor, sep) + LineEnd) < 0)
            return false;
        // Runs up to and including count, so a run of 300 gives 301 record lines.
        for (int i = 0; i <= count; ++i) {
            const SampleRecord& record = i == 0 ? record0 : run.record(i);
            const QByteArray line = DataFileRecordLine(i, record, run.unit(), factor, sep) + LineEnd;
            if (file.write(line) != line.size())
                return false;
            if (progress)
                progress(i);
        }
        return true;
    });
}

}  // namespace lumetra
