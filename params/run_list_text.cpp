/*
 * Builds a menu caption from a run's journal summary, with the start time turned from UTC into
 * local time and the interval cut to the units it needs.
 */
#include "run_list_text.h"

#include <QDateTime>

namespace lumetra {

QString KeptRunWhen(qint64 startedMsUtc)
{
    return QDateTime::fromMSecsSinceEpoch(startedMsUtc, Qt::UTC)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString KeptRunInterval(int intervalMs, int secondsPerRecord)
{
    // A positive intervalMs wins. Otherwise secondsPerRecord is split, so 125 gives "2 min 5 s"
    // and 60 gives "1 min 0 s".
    if (intervalMs > 0)
        return QStringLiteral("%1 ms").arg(intervalMs);
    const int minutes = secondsPerRecord / 60;
    const int seconds = secondsPerRecord % 60;
    if (minutes == 0)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(minutes).arg(seconds);
}

QString KeptRunCaption(const JournalSummary& run)
{
    QString saved = QStringLiteral("nicht gespeichert");
    if (!run.savedPath.isEmpty()) {
        saved = run.savedPath.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        saved.replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    // The file name goes in with the last arg call, so a "%1" inside it is not taken for a
    // placeholder.
    return QStringLiteral("%1   %2 %3   %4   %5")
        .arg(KeptRunWhen(run.begin.startedMsUtc))
        .arg(run.recordCount)
        .arg(run.recordCount == 1 ? QStringLiteral("Datensatz") : QStringLiteral("Datensätze"))
        .arg(KeptRunInterval(run.begin.intervalMs, run.begin.secondsPerRecord), saved);
}

}  // namespace lumetra
