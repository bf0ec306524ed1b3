#pragma once
// The one form in which Lumetra shows a date and time: "17.12.2026 14:03:09",
// local time. The kept-run list, the questions about runs and the run view
// all use it, so a run reads the same wherever it is named.

#include <QDateTime>
#include <QString>

namespace lumetra {

QString DateTimeText(const QDateTime& when);
// A moment given in milliseconds since the epoch (UTC), shown in local time.
QString DateTimeText(qint64 msUtc);

}  // namespace lumetra
