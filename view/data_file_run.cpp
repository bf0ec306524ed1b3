/*
 * Loads a file from disk once, up to a size limit, and turns the bytes into a run: they go to the
 * CSV reader if they look like an export, else to the data file reader. Either reader also gets
 * the file's modification time, and a failure comes back as a translated sentence that starts with
 * the path. CsvFactors builds the list of factors that the CSV branch tries.
 */
#include "data_file_run.h"

#include "csv_import.h"
#include "data_file_reader.h"
#include "module_state.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumetra {

namespace {
// A data file SAVE writes is at most about 1.3 MB; anything far bigger is not one.
constexpr qint64 ReadLimit = qint64(8) << 20;

// Gives the free functions here a tr() with a translation context of its own; no object of it is
// made.
class DataFileRun {
    Q_DECLARE_TR_FUNCTIONS(DataFileRun)
};
}  // namespace

QList<double> CsvFactors(double inForce)
{
    const double builtIn = Calibration{}.CalFactor;
    // Equal factors collapse to one entry, so an export is not tried twice with the same number.
    return inForce == builtIn ? QList<double>{builtIn} : QList<double>{inForce, builtIn};
}

Parsed<Run> ReadDataFileRun(const QString& path, const QList<double>& csvFactors)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Parsed<Run>::failed(DataFileRun::tr("%1 kann nicht geöffnet werden: %2.").arg(shown, SystemReason(file.errorString())));
    const QByteArray bytes = file.read(ReadLimit);
    // A file of exactly 8 MiB still passes; with one byte more, data is left after the read and
    // the file is refused.
    if (!file.atEnd())
        return Parsed<Run>::failed(
            DataFileRun::tr("%1 ist weit länger als eine Messdatendatei.").arg(shown));
    const qint64 modified = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    if (LooksLikeCsvExport(bytes)) {
        const Parsed<Run> exported = ReadCsvExport(bytes, csvFactors, modified);
        if (!exported)
            return Parsed<Run>::failed(DataFileRun::tr("%1 ist ein CSV-Export, den Lumetra nicht lesen kann. Zeile %2: %3.")
                                           .arg(shown)
                                           .arg(exported.line())
                                           .arg(exported.why()));
        return exported;
    }
    const Parsed<DataFileContents> reading = ReadDataFile(bytes, path, modified);
    if (!reading)
        return Parsed<Run>::failed(DataFileRun::tr("%1 ist keine Messdatendatei, die Lumetra öffnen kann. Zeile %2: %3.")
                                       .arg(shown)
                                       .arg(reading.line())
                                       .arg(reading.why()));
    return Parsed<Run>::of(reading.value().run);
}

}  // namespace lumetra
