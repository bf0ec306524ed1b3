#pragma once
// A measurement data file, or a run's CSV export, read from disk as a run,
// for the view's comparison: the same readers "Messdaten öffnen…" uses,
// with the file's time as when the run was taken.

#include "outcome.h"
#include "run.h"

#include <QList>
#include <QString>

namespace lumetra {

// The run in the data file or CSV export at `path`, or why it cannot be
// read (naming the file and, for a file that is neither, the line and its
// problem). An export's values are read with the first of `csvFactors`
// that fits them (csv_import.h).
Parsed<Run> ReadDataFileRun(const QString& path, const QList<double>& csvFactors);

// The factors an export is tried with: `inForce` (the run shown, the
// calibration in force), then the built-in one.
QList<double> CsvFactors(double inForce);

}  // namespace lumetra
