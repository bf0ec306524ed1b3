/*
 * Turns the counts and times of a run into the lines shown while it is taken and once it ends.
 * TenthDue relies on TenthsReached to tell whether another tenth line is due, and ClosingLine
 * extends the text of RecordSummaryLine. Nothing is remembered between calls, so the caller keeps
 * the last tenth printed.
 */
#include "record_progress.h"

#include "clock_format.h"
#include "number_format.h"

#include <QDir>

#include <algorithm>

namespace lumetra {

QString ProgressBarLine(const RecordProgress& p, int barWidth)
{
    // The test of count guards the division against zero and std::clamp against an upper bound
    // below its lower one. The product is taken in 64 bits; 16000 of 32000 at width 24 fills 12
    // places. Only the bar is clamped, the text shows taken as it is.
    const int filled = p.count > 0 ? int(qint64(std::clamp(p.taken, 0, p.count)) * barWidth / p.count) : 0;
    return QStringLiteral("[%1%2]  %3/%4 records  %5 elapsed  %6 left  %7 marked")
        .arg(QString(filled, QLatin1Char('#')), QString(barWidth - filled, QLatin1Char('.')))
        .arg(p.taken)
        .arg(p.count)
        .arg(ClockText(p.elapsedS), ClockText(p.remainingS))
        .arg(p.marked);
}

QString ProgressTenthLine(int tenth, const RecordProgress& p)
{
    return QStringLiteral("%1 %: %2 of %3 records, %4 elapsed, %5 left, %6 marked")
        .arg(tenth * 10)
        .arg(p.taken)
        .arg(p.count)
        .arg(ClockText(p.elapsedS), ClockText(p.remainingS))
        .arg(p.marked);
}

int TenthsReached(int taken, int count)
{
    if (count <= 0)
        return 0;
    // Rounds down, so 10 comes only with the last record: 3199 of 32000 gives 0, 3200 gives 1.
    return int(qint64(std::clamp(taken, 0, count)) * 10 / count);
}

std::optional<int> TenthDue(int shownTenth, int taken, int count)
{
    const int reached = TenthsReached(taken, count);
    if (reached <= shownTenth)
        return std::nullopt;
    // The caller hands this back as shownTenth next time. With 1 shown, 13000 of 32000 returns 4,
    // and 2 and 3 are passed over.
    return reached;
}

QString RecordSummaryLine(const RecordProgress& p, bool stoppedEarly, double processorSeconds)
{
    return QStringLiteral("%1%2 of %3 records in %4, %5 marked, processor time %6 s")
        .arg(stoppedEarly ? QStringLiteral("Stopped: ") : QString())
        .arg(p.taken)
        .arg(p.count)
        .arg(ClockText(p.elapsedS))
        .arg(p.marked)
        .arg(FormatFixed(processorSeconds, 2, QLatin1Char('.')));
}

QString ClosingLine(const RecordProgress& p, bool stoppedEarly, double processorSeconds, const RunWhereabouts& where)
{
    QStringList shown;
    for (const QString& file : where.written)
        shown << QDir::toNativeSeparators(file);
    const QString kept = QDir::toNativeSeparators(where.keptRun);
    QString line = RecordSummaryLine(p, stoppedEarly, processorSeconds) + QLatin1Char('.');
    if (!shown.isEmpty())
        line += QStringLiteral(" Written: %1.").arg(shown.join(QStringLiteral(", ")));
    // Has to precede the next test, which would match too and leave the failure unmentioned.
    if (where.keptRun.isEmpty() && where.keepingFailed)
        return line + QStringLiteral(" The run could not be filed among the kept runs: see above.");
    if (where.keptRun.isEmpty())
        return line + (shown.isEmpty() ? QStringLiteral(" The run is kept nowhere: no file was written and no run "
                                                        "journal is kept.")
                                       : QStringLiteral(" The run is kept only in the files written."));
    // Stands before the outputAsked test so that a shortened journal is reported whether or not a
    // data file was asked for.
    if (where.keptInPart)
        return line + QStringLiteral(" Kept run, up to where its journal failed: %1.").arg(kept);
    if (where.outputAsked)
        return line + QStringLiteral(" Kept run: %1.").arg(kept);
    // Also reached when only a CSV was written, since outputAsked speaks of --output alone.
    return line + QStringLiteral(" No data file was asked for: the run is kept in %1. To save it later, open it in "
                                 "Lumetra's window from the list of recent runs (\"Letzte Messungen\") and save it "
                                 "there.")
                      .arg(kept);
}

}  // namespace lumetra
