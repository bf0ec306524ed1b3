#pragma once
// The status line's text: what the main window shows now. A finished run is
// named by when it was taken ("17.12.2026 14:03:09", local time), its records
// and where it was saved ("nicht gespeichert" until then); a data file by its
// date, records and path. Parts are joined by " · ", a file's path always
// stands last in its part. Widget-free; the window shows it.

#include "run.h"
#include "run_phase.h"
#include "saved_file_check.h"

#include <QString>

namespace lumetra {

struct ShownRunFacts {
    RunPhase phase = RunPhase::NoPort;
    ShownRun source = ShownRun::None;
    const Run* run = nullptr;  // the run on screen (or being taken); not owned
    QString dataFile;          // the file a DataFile run was read from
    // Whether the run's saved file still holds it ("gespeichert in …, Datei
    // seither geändert" where not).
    SavedFileState saved = SavedFileState::NotSaved;
};

// Empty before a port is chosen and nothing is shown.
QString ShownRunText(const ShownRunFacts& facts);

}  // namespace lumetra
