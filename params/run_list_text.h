#pragma once
// The texts of the list of kept runs ("&Letzte Messungen").

#include "run_journal.h"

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
// records, interval, the saved file's name or "nicht gespeichert".
QString KeptRunCaption(const JournalSummary& run);

}  // namespace lumetra
