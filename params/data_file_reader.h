#pragma once
// Reads a measurement data file as SAVE writes it (data_file.h) back into a
// run: the header's count, interval and factor, and the converter readings
// behind every value. Either decimal separator; CR LF or LF line ends.
//
// The file does not name the unit of channel 1; the reader takes the first of
// volts, 50 °C and 100 °C under which every channel-1 value is one a reading
// gives. Every value must be exactly what SAVE writes for some reading, so a
// file read and saved again gives the same lines. No files here: bytes in.

#include "outcome.h"
#include "run.h"

#include <QByteArray>
#include <QChar>
#include <QString>


namespace lumetra {

struct DataFileContents {
    Run run;
    QChar separator;  // the decimal separator the file uses
};

// The reading whose value SAVE writes as `text` with two decimals and the
// separator `sep` (in `unit`: channel 1 on a temperature scale), or -1 when
// no reading 0..255 gives exactly that text.
int ReadingFor(const QByteArray& text, double factor, Unit unit, QChar sep);

// `path` becomes the run's saved path, `startedMsUtc` its time (the file
// does not say when the run was taken). A failure names the line of the
// first problem (line()) and what is wrong in it (why()). Never throws;
// linear in the size.
Parsed<DataFileContents> ReadDataFile(const QByteArray& bytes, const QString& path = QString(),
                                      qint64 startedMsUtc = 0);

}  // namespace lumetra
