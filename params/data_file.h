#pragma once
// The measurement data file: a header line and one line per record 0..count,
// values with two decimals and the separator found at start, CR LF line ends.

#include "module_state.h"
#include "outcome.h"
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

// Writes records 0..recordCount to `path` with QSaveFile, the header naming
// the run's own interval (RunIntervalMs): an existing file is replaced only
// when the whole new file was written. progress(i) is called
// after record line i.
Written WriteDataFile(const QString& path, const ModuleState& state, int recordCount, Unit unit,
                      QChar sep, const std::function<void(int)>& progress = {});

}  // namespace lumetra
