/*
 * Turns a run into the text lines of a data file and saves them. SaveDataFile feeds the header and
 * record lines through one lambda that hashes, counts and writes the same bytes, so the size and
 * checksum handed to NoteSavedFile describe exactly what went out. WriteDataFile is the same save
 * with that note dropped.
 */
#include "data_file.h"

#include "number_format.h"
#include "saved_file_check.h"
#include "whole_file.h"

#include <QCryptographicHash>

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
    // Only channel 1 goes through the unit; channels 2 to 4 are reading times factor. With factor
    // 0.01965 a reading of 200 gives 3.93.
    const double ch1 = InUnit(record.Ch1 * calFactor, unit);

    QString line = QString::number(index).rightJustified(4, QLatin1Char(' '));
    line += FieldSeparator + Value(ch1, sep);
    line += FieldSeparator + Value(record.Ch2 * calFactor, sep);
    line += FieldSeparator + Value(record.Ch3 * calFactor, sep);
    line += FieldSeparator + Value(record.Ch4 * calFactor, sep);
    return line.toUtf8();
}

Outcome WriteDataFile(const QString& path, const Run& run, const SampleRecord& record0, QChar sep,
                      const std::function<void(int)>& progress)
{
    return SaveDataFile(path, run, record0, sep, progress).written;
}

DataFileWrite SaveDataFile(const QString& path, const Run& run, const SampleRecord& record0, QChar sep,
                           const std::function<void(int)>& progress)
{
    // Header and loop share this clamped count, so the number announced matches the lines that
    // follow: count + 1 records, as record 0 is included.
    const int count = std::clamp(run.count(), 0, MaxRecordCount);
    const double factor = run.calFactor();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    const auto put = [&](QSaveFile& file, const QByteArray& bytes) {
        // Hash and size grow before the write is known to have worked, so they mean something only
        // once the whole save is ok.
        hash.addData(bytes);
        size += bytes.size();
        return file.write(bytes) == bytes.size();
    };

    Outcome written = WriteWholeFile(path, [&](QSaveFile& file) {
        if (!put(file, DataFileHeader(count, run.intervalMs(), factor, sep) + LineEnd))
            return false;
        for (int i = 0; i <= count; ++i) {
            const SampleRecord& record = i == 0 ? record0 : run.record(i);
            if (!put(file, DataFileRecordLine(i, record, run.unit(), factor, sep) + LineEnd))
                return false;
            if (progress)
                progress(i);
        }
        return true;
    });
    // On failure the caller gets the outcome with an empty SavedFile.
    if (!written.ok())
        return DataFileWrite{std::move(written), SavedFile()};
    return DataFileWrite{std::move(written), NoteSavedFile(path, size, hash.result())};
}

}  // namespace lumetra
