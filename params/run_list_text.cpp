/*
 * Builds the German texts for the list of kept runs and for the questions asked before runs are
 * deleted. Small formatters for time, count and interval feed KeptRunLine(), on which both the
 * menu caption and the bulk question build, so a run reads the same in either place. The state of
 * a data file comes in from the caller; no file is checked here.
 */
#include "run_list_text.h"

#include "date_text.h"
#include "run_keeper.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RunListText)
};

}  // namespace

QString KeptRunWhen(qint64 startedMsUtc)
{
    return DateTimeText(startedMsUtc);
}

QString RecordCountText(int count)
{
    return count == 1 ? Texts::tr("1 Datensatz") : Texts::tr("%1 Datensätze").arg(count);
}

QString KeptRunInterval(int intervalMs, int secondsPerRecord)
{
    // A millisecond interval wins; secondsPerRecord counts only without one. 125 gives "2 min 5
    // s", 120 gives "2 min 0 s".
    if (intervalMs > 0)
        return QStringLiteral("%1 ms").arg(intervalMs);
    const int minutes = secondsPerRecord / 60;
    const int seconds = secondsPerRecord % 60;
    if (minutes == 0)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(minutes).arg(seconds);
}

QString KeptRunLine(const JournalSummary& run, SavedFileState state)
{
    QString saved = Texts::tr("nicht gespeichert");
    if (run.saved.isSet()) {
        // Cut at both separators, as the noted path may use either: C:\data\nacht.txt has no slash
        // and is cut at its last backslash to nacht.txt.
        saved = run.saved.path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        const QString remark = SavedFileRemark(state);
        if (!remark.isEmpty())
            saved += QStringLiteral(", ") + remark;
    }
    // One arg() call fills all four places in a single pass, so a "%1" within a file name stays as
    // text.
    const QString caption = QStringLiteral("%1   %2   %3   %4")
                                .arg(KeptRunWhen(run.begin.startedMsUtc), RecordCountText(run.recordCount),
                                     KeptRunInterval(run.begin.intervalMs, run.begin.secondsPerRecord), saved);
    if (run.label.name.isEmpty())
        return caption;
    // Line breaks and runs of spaces go first, so the entry stays on one line. A name of 61
    // characters then keeps at most 59 plus the ellipsis; one of 60 stays whole.
    QString name = run.label.name.simplified();
    if (name.size() > KeptRunNameLength)
        name = name.left(KeptRunNameLength - 1).trimmed() + QChar(0x2026);
    return name + QStringLiteral("   ") + caption;
}

QString KeptRunCaption(const JournalSummary& run, SavedFileState saved)
{
    // Doubled last, on the finished line, so that an ampersand in the file name is covered like
    // one in the run's name.
    return KeptRunLine(run, saved).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString DeleteShownRunQuestion(qint64 startedMsUtc, const SavedFile& saved, SavedFileState state, const QString& menu)
{
    const QString question =
        Texts::tr("Die angezeigte Messung vom %1 aus „%2“ löschen?").arg(KeptRunWhen(startedMsUtc), menu);
    if (StillSaved(state))
        return question;
    if (!SaveLost(state))
        return question + QLatin1Char(' ') + Texts::tr("Sie wurde nie gespeichert; ihre Datensätze gehen verloren.");
    return question + QLatin1Char(' ')
           + Texts::tr("Ihre Datei %1 enthält sie nicht mehr (%2); ihre Datensätze gehen verloren.")
                 .arg(QDir::toNativeSeparators(saved.path), SavedFileRemark(state));
}

QString DeleteSavedRunsQuestion(const QList<KeptRun>& saved, const QList<KeptRun>& kept, const QString& menu)
{
    constexpr int Listed = 10;
    QString text = saved.size() == 1
        ? Texts::tr("Diese gespeicherte Messung aus „%1“ löschen?").arg(menu)
        : Texts::tr("Diese %1 gespeicherten Messungen aus „%2“ löschen?").arg(saved.size()).arg(menu);
    text += QLatin1Char('\n');
    // With 12 runs this lists 10, and the line after it speaks of 2 more.
    for (int i = 0; i < std::min<int>(Listed, int(saved.size())); ++i)
        text += QStringLiteral("\n\u2022 ") + KeptRunLine(saved[i].summary, saved[i].saved);
    if (saved.size() > Listed)
        text += QLatin1Char('\n') + Texts::tr("und %1 weitere").arg(saved.size() - Listed);
    // Counted over `kept`, by the state each entry already carries; with none lost, no sentence is
    // added.
    const auto lost = std::count_if(kept.begin(), kept.end(), [](const KeptRun& run) { return SaveLost(run.saved); });
    if (lost == 1)
        text += QStringLiteral("\n\n")
                + Texts::tr("Eine Messung, deren Datei fehlt oder seither geändert wurde, bleibt in der Liste.");
    else if (lost > 1)
        text += QStringLiteral("\n\n")
                + Texts::tr("%1 Messungen, deren Datei fehlt oder seither geändert wurde, bleiben in der Liste.")
                      .arg(lost);
    text += QStringLiteral("\n\n") + Texts::tr("Ihre Messdatendateien bleiben, wo sie sind.");
    return text;
}

}  // namespace lumetra
