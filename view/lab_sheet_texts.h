#pragma once
// What the lab sheet says about a run, as text: its title (the run's name,
// else when it was taken), the note, when it was taken, the setup, the
// channels with names, units and conversions of their own, the calculated
// channels with their formulas and units, the statistics between the
// cursors (or over the whole run; each channel in its quantity, then the
// calculated channels) and the markers.
// Numbers with the decimal separator given. The page itself is painted in
// lab_sheet.h.

#include "channel_quantities.h"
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
    // "CH1: Temperatur [°C] = 100 · U − 50 (U in V)"; empty when every channel is plain.
    QStringList channels;
    // "I [mA] = CH2 / R * 1000", what records went without a value, then
    // "Konstanten: R = 100"; empty without calculated channels.
    QStringList calculated;
    LabSheetStats stats;  // CH1..CH4, each in its quantity, then the calculated channels
    QStringList markers;  // "Datensatz 20 (t = 0,20 s): Schalter geöffnet"
};

// The statistics over records first..last (0-based, either order); -1 for
// both gives the whole run. The calculated channels are taken over the
// planned times, as the export takes them.
LabSheetTexts LabSheetTextsOf(const ViewedRun& run, int first, int last, QChar sep,
                              const RunQuantities& quantities = {});

// "10 ms", "2 s", "1 min 30 s": the run's planned interval.
QString IntervalText(const ViewedRun& run);

// A file name the save dialogs suggest for the run: its name with what a
// file system refuses taken out, else "Messung-2026-12-17-140309"; without
// a suffix.
QString SuggestedBaseName(const ViewedRun& run);

}  // namespace lumetra
