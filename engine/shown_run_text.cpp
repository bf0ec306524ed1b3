/*
 * Builds the status text in two steps: the phase selects a sentence, then the run's name is put in
 * front where that sentence is about a run. A finished run gets its date, record count and saving
 * state, with a different wording for one read from a data file. All of it is computed from the
 * facts passed in, and nothing is kept between calls.
 */
#include "shown_run_text.h"

#include "date_text.h"

#include <QCoreApplication>
#include <QDir>

namespace lumetra {

namespace {

QString Records(int count)
{
    return count == 1 ? QCoreApplication::translate("ShownRun", "1 Datensatz") : QCoreApplication::translate("ShownRun", "%1 Datensätze").arg(count);
}

QString Saving(const Run& run, SavedFileState state)
{
    // An unsaved run ignores the file state, since there is no file to remark on.
    if (!run.isSaved())
        return QCoreApplication::translate("ShownRun", "nicht gespeichert");
    QString text =
        QCoreApplication::translate("ShownRun", "gespeichert in %1").arg(QDir::toNativeSeparators(run.savedPath()));
    const QString remark = SavedFileRemark(state);
    return remark.isEmpty() ? text : text + QStringLiteral(", ") + remark;
}

// Needs a run: the pointer is followed unchecked, and Unnamed calls this only after testing it.
QString Finished(const ShownRunFacts& facts)
{
    const Run& run = *facts.run;
    const QString when = DateTimeText(run.startedMsUtc());
    const QString separator = QStringLiteral(" \u00B7 ");
    // A data file run that was not saved again shows just its source path, never "nicht
    // gespeichert". Opened from a and saved as b, it shows both paths.
    if (facts.source == ShownRun::DataFile) {
        // When the file was last written: the file does not say when its run was taken.
        QString text = QCoreApplication::translate("ShownRun", "Messdatei vom %1").arg(when) + separator
                       + Records(run.count()) + separator
                       + QCoreApplication::translate("ShownRun", "aus %1").arg(QDir::toNativeSeparators(facts.dataFile));
        // Saved again under another name: that is where it is now as well.
        if (run.isSaved() && run.savedPath() != facts.dataFile)
            text += separator + Saving(run, facts.saved);
        return text;
    }
    const QString what = run.kind() == RunKind::SingleShot ? QCoreApplication::translate("ShownRun", "Einzelmessung vom %1") : QCoreApplication::translate("ShownRun", "Messung vom %1");
    // The date is filled in before the path is appended, so a "%1" in a file name is left alone.
    return what.arg(when) + separator + Records(run.count()) + separator + Saving(run, facts.saved);
}

// The run's name first, where it has one: „Versuch 3“ · ...
QString Named(const Run& run, const QString& text)
{
    if (run.label().name.isEmpty())
        return text;
    return QStringLiteral("\u201E%1\u201C \u00B7 ").arg(run.label().name) + text;
}

QString Unnamed(const ShownRunFacts& facts)
{
    const bool hasRun = facts.run && !facts.run->isEmpty();
    switch (facts.phase) {
    case RunPhase::NoPort:
        return QString();
    case RunPhase::Monitoring:
        return QCoreApplication::translate("ShownRun", "Live-Anzeige: keine Messung auf dem Bildschirm");
    case RunPhase::WaitingForTrigger:
        return QCoreApplication::translate("ShownRun", "REC wartet auf den Trigger: noch keine Messung");
    case RunPhase::Recording:
    case RunPhase::Ending:
        // The phase can be Recording before there is a run with anything in it, so date and count
        // are left out until then.
        if (!hasRun)
            return QCoreApplication::translate("ShownRun", "Messung läuft");
        return QCoreApplication::translate("ShownRun", "Messung vom %1 läuft: %2 von %3 Datensätzen")
            .arg(DateTimeText(facts.run->startedMsUtc()))
            .arg(facts.run->count())
            .arg(facts.run->axisCount());
    case RunPhase::SingleShot:
        return QCoreApplication::translate("ShownRun", "Einzelmessung läuft");
    case RunPhase::Finished:
        // Without a run the text stays empty, and ShownRunText then adds no name either.
        return hasRun ? Finished(facts) : QString();
    }
    return QString();
}

}  // namespace

QString ShownRunText(const ShownRunFacts& facts)
{
    const QString text = Unnamed(facts);
    // The phase is tested as well as the run, because a run may still be passed in while the text
    // speaks of the live display, the trigger or a burst. Its name would be wrong in front of
    // those.
    const bool named = facts.run && !facts.run->isEmpty()
                       && (facts.phase == RunPhase::Recording || facts.phase == RunPhase::Ending
                           || facts.phase == RunPhase::Finished);
    return named && !text.isEmpty() ? Named(*facts.run, text) : text;
}

}  // namespace lumetra
