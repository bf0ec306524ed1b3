#pragma once
// A measurement data file read from disk as a run, for the view's
// comparison: the same reader "Messdaten öffnen…" uses, with the file's time
// as when the run was taken.

#include "outcome.h"
#include "run.h"

#include <QString>

namespace lumetra {

// The run in the data file at `path`, or why it cannot be read (naming the
// file and, for a file that is not a data file, the line and its problem).
Parsed<Run> ReadDataFileRun(const QString& path);

}  // namespace lumetra
