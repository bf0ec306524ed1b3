#include "data_file_run.h"

#include "data_file_reader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumetra {

namespace {
// A data file SAVE writes is at most about 1.3 MB; anything far bigger is not one.
constexpr qint64 ReadLimit = qint64(8) << 20;

class DataFileRun {
    Q_DECLARE_TR_FUNCTIONS(DataFileRun)
};
}  // namespace

Parsed<Run> ReadDataFileRun(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Parsed<Run>::failed(DataFileRun::tr("%1 kann nicht geöffnet werden: %2.").arg(shown, SystemReason(file.errorString())));
    const QByteArray bytes = file.read(ReadLimit);
    if (!file.atEnd())
        return Parsed<Run>::failed(
            DataFileRun::tr("%1 ist weit länger als eine Messdatendatei.").arg(shown));
    const qint64 modified = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    const Parsed<DataFileContents> reading = ReadDataFile(bytes, path, modified);
    if (!reading)
        return Parsed<Run>::failed(DataFileRun::tr("%1 ist keine Messdatendatei, die Lumetra öffnen kann. Zeile %2: %3.")
                                       .arg(shown)
                                       .arg(reading.line())
                                       .arg(reading.why()));
    return Parsed<Run>::of(reading.value().run);
}

}  // namespace lumetra
