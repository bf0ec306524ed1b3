#pragma once
// What the lab sheet says about a run, as text: its title (the run's name,
// else when it was taken), the note, when it was taken, the setup, the
// statistics between the cursors (or over the whole run) and the markers.
// Numbers with the decimal separator given. The page itself is painted in
// lab_sheet.h.

#include "viewed_run.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace lumetra {

struct LabSheetStats {
    QString heading;            // StatsHeading
    QStringList columnTitles;   // "", Minimum, Maximum, Mittelwert, Standardabweichung
    QList<QStringList> rows;    // "CH1", then the four cells with units
};

struct LabSheetTexts {
    QString title;      // "Versuch 3: Kondensator", else "Messung vom 17.12.2026 14:03:09"
    QString taken;      // "Aufgenommen am 17.12.2026 14:03:09 · 300 Datensätze"
    QString note;       // as the user wrote it, lines kept
    QStringList setup;  // "Intervall: 10 ms", "Datensätze: 300", ...
    LabSheetStats stats;
    QStringList markers;  // "Datensatz 20 (t = 0,20 s): Schalter geöffnet"
};

// The statistics over records first..last (0-based, either order); -1 for
// both gives the whole run.
LabSheetTexts LabSheetTextsOf(const ViewedRun& run, int first, int last, QChar sep);

// "10 ms", "2 s", "1 min 30 s": the run's planned interval.
QString IntervalText(const ViewedRun& run);

// A file name the save dialogs suggest for the run: its name with what a
// file system refuses taken out, else "Messung-2026-12-17-140309"; without
// a suffix.
QString SuggestedBaseName(const ViewedRun& run);

}  // namespace lumetra
