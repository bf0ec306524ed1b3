#pragma once
// Reads a measurement data file as SAVE writes it (data_file.h) back into a
// run: the header's count, interval and factor, and the converter readings
// behind every value. Either decimal separator; CR LF or LF line ends.
//
// The file does not name the unit of channel 1; the reader takes the first of
// volts, 50 °C and 100 °C under which every channel-1 value is one a reading
// gives. Every value must be exactly what SAVE writes for some reading, so a
// file read and saved again gives the same lines. No files here: bytes in.

#include "run.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

namespace lumetra {

struct DataFileReading {
    std::optional<Run> run;  // set when the bytes are such a file
    int line = 0;            // 1-based line of the first problem (0 when none)
    QString problem;         // what is wrong in that line
    QChar separator;         // the decimal separator the file uses
};

// `path` becomes the run's saved path, `startedMsUtc` its time (the file
// does not say when the run was taken). Never throws; linear in the size.
DataFileReading ReadDataFile(const QByteArray& bytes, const QString& path = QString(),
                             qint64 startedMsUtc = 0);

}  // namespace lumetra
