#pragma once
// A run's CSV export (csv_export.h) read back as a run, in either
// convention, for the view and for comparing: records 1..N with their
// values, whole-reply flags and send times, the interval and a trigger from
// the times. The file names no calibration factor: the first of the factors
// offered under which every value is one a reading gives is taken (and the
// temperature scale, for a CH1 in °C). Lines before the heading (a head
// block of notes) and the columns after the run's own (its channels in their
// quantities, calculated channels, markers) are passed over.

#include "outcome.h"
#include "run.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace lumetra {

// The bytes start (after a byte-order mark and a head block) like an export.
bool LooksLikeCsvExport(const QByteArray& bytes);

// `startedMsUtc` becomes when the run was taken (the file's time). A failure
// names the line (line()) and what is wrong in it (why()).
Parsed<Run> ReadCsvExport(const QByteArray& bytes, const QList<double>& factors, qint64 startedMsUtc = 0);

}  // namespace lumetra
