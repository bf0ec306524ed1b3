#pragma once
// The measurement data file: a header line and one line per record 0..count,
// values with two decimals and the separator found at start, CR LF line ends.

#include "module_state.h"
#include "outcome.h"
#include "saved_file.h"
#include "units.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <functional>

namespace lumetra {

// One line each, without its line end.
// "Anzahl: 300 Intervall [ms]: 200 Kalibrierfaktor: 0,01965"
QByteArray DataFileHeader(int recordCount, int intervalMs, double calFactor, QChar sep);
// "   7; 3,93; 1,00; 0,00; 5,01"
QByteArray DataFileRecordLine(int index, const SampleRecord& record, Unit unit, double calFactor,
                              QChar sep);

// Writes `run` to `path` with QSaveFile: the header with the run's count,
// interval and factor, record 0 as `record0` (the live record when the run is
// the one just taken, else its own record 0), then records 1..count in the
// run's unit. An existing file is replaced only when the whole new file was
// written. progress(i) is called after record line i.
Outcome WriteDataFile(const QString& path, const Run& run, const SampleRecord& record0, QChar sep,
                      const std::function<void(int)>& progress = {});

// The same, with what the file holds once written: its size and the
// checksum of exactly the bytes written (saved is set only when written).
struct DataFileWrite {
    Outcome written;
    SavedFile saved;
};
DataFileWrite SaveDataFile(const QString& path, const Run& run, const SampleRecord& record0, QChar sep,
                           const std::function<void(int)>& progress = {});

}  // namespace lumetra
