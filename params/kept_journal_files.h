#pragma once
// The kept runs' journal files, for the run keeper: their names, their order
// in the list, a quick summary of each, and an entry appended to one.

#include "run_journal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumetra {

// "yyyyMMdd-HHmmss-zzz" of the UTC time a run was taken: the stem of its file.
QString KeptJournalName(qint64 startedMsUtc);
// Kept journals newest first. Names carry the UTC time taken to the
// millisecond; a run taken in the same millisecond as an earlier one gets
// "-2", "-3", ... after the time, so it sorts before the plain name.
QStringList NewestFirst(QStringList names);
// What the list shows of a journal, read from its head and tail where that
// is enough; unknown when it cannot be read.
JournalSummary ReadJournalSummary(const QString& path);
// Appends `bytes` to the file at `path`; false when it cannot be written.
bool AppendToFile(const QString& path, const QByteArray& bytes);

}  // namespace lumetra
