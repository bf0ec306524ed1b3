#pragma once
// The texts of the list of kept runs ("&Letzte Messungen").

#include "run_journal.h"
#include "saved_file_check.h"

#include <QList>
#include <QString>

namespace lumetra {

// When a run was taken, local time, in the one form dates take on screen:
// "16.12.2026 18:03:09".
QString KeptRunWhen(qint64 startedMsUtc);

// "1 Datensatz", "300 Datensätze".
QString RecordCountText(int count);

// The run's interval: "200 ms", "5 s", "2 min 5 s".
QString KeptRunInterval(int intervalMs, int secondsPerRecord);

// How much of a run's name a list entry shows; the rest is its tool tip.
constexpr int KeptRunNameLength = 60;

// One entry of the list, as a menu caption (an ampersand in a name is
// doubled so that it shows): the run's name where it has one, when,
// records, interval, the saved file's name or "nicht gespeichert"; where
// the file no longer holds the run, why ("nacht.txt, Datei seither geändert").
QString KeptRunCaption(const JournalSummary& run, SavedFileState saved);

// The same as plain text (no doubled ampersands), for a question that lists runs.
QString KeptRunLine(const JournalSummary& run, SavedFileState saved);

struct KeptRun;

// The question before the run shown is deleted: when it was taken, and where
// no file holds it, that its records are lost (never saved, or its file
// changed or gone since).
QString DeleteShownRunQuestion(qint64 startedMsUtc, const SavedFile& saved, SavedFileState state, const QString& menu);

// The question before "all saved" runs are deleted: how many go and which
// (up to ten, then "und N weitere"), how many stay because their file no
// longer holds them (counted in `kept`), and that the data files stay.
// `menu` is the list's name as the user reads it.
QString DeleteSavedRunsQuestion(const QList<KeptRun>& saved, const QList<KeptRun>& kept, const QString& menu);

}  // namespace lumetra
