// The run journal seen from the window: a run left unsaved by an earlier
// start is offered back once the window is shown (and kept among the runs
// when it is not saved now), a damaged journal is set aside, and a second
// instance says once that it keeps no journal.
#include "form1.h"

#include "data_file.h"
#include "run_journal.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>

using namespace lumetra;

namespace {

QString UnsavedRunText(const Salvaged<JournalReading>& read)
{
    const JournalReading& reading = read.value();
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(reading.begin.startedMsUtc, Qt::UTC).toLocalTime();
    const QString what = reading.begin.kind == JournalRunKind::SingleShot ? QStringLiteral("single shot")
                                                                          : QStringLiteral("run");
    QString text = QStringLiteral("An unsaved %1 was found: taken %2, %3 %4")
                       .arg(what, started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                       .arg(reading.recordCount)
                       .arg(reading.recordCount == 1 ? QStringLiteral("record") : QStringLiteral("records"));
    if (reading.standing == RunStanding::Running)
        text += QStringLiteral(" (the program ended while it was recording)");
    else if (reading.standing == RunStanding::Stopped)
        text += QStringLiteral(" (stopped)");
    text += QLatin1Char('.');
    if (read.isDamaged())
        text += QStringLiteral("\nThe rest of its journal was damaged (%1); the records before the damage are kept.")
                    .arg(read.why());
    text += QStringLiteral("\n\nSave it now, keep it for later (\"&Letzte Messungen\"), or discard it?");
    return text;
}

}  // namespace

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (offered_)
        return;
    offered_ = true;
    // From the event loop, once the window is on screen.
    QTimer::singleShot(0, this, &TForm1::offerUnsavedRun);
}

void TForm1::offerUnsavedRun()
{
    const RunKeeper& keeper = engine_->keeper();
    if (keeper.slot() == RunKeeper::Slot::Busy) {
        seams_.prompts->info(this, QStringLiteral("Lumetra"),
                             QStringLiteral("Another Lumetra is running and keeps the run journal. "
                                            "Runs of this window are not kept on disk until they are saved."));
        return;
    }
    if (keeper.slot() == RunKeeper::Slot::Failed) {
        reportError(QStringLiteral("No run journal is kept: %1. Runs are kept only in memory until they are saved.")
                        .arg(keeper.slotProblem()));
        return;
    }
    if (!keeper.leftOver())
        return;
    const Salvaged<JournalReading> read = *keeper.leftOver();
    if (!read) {
        const QString path = QDir::toNativeSeparators(keeper.journalPath());
        const Written aside = engine_->setLeftOverAside();
        reportError(aside.ok() ? QStringLiteral("The run journal %1 cannot be used (%2). It was set aside as %3.")
                                     .arg(path, read.why(), QDir::toNativeSeparators(aside.where()))
                               : QStringLiteral("The run journal %1 cannot be used (%2). %3")
                                     .arg(path, read.why(), aside.why()));
        return;
    }
    const JournalReading& reading = read.value();
    if (reading.recordCount == 0) {
        // The program ended before the run's first record: nothing to save.
        forgetJournal();
        return;
    }
    if (!reading.savedPath.isEmpty()) {
        engine_->fileLeftOver();  // saved before the program ended: only kept
        return;
    }
    switch (seams_.prompts->unsavedRun(this, UnsavedRunText(read))) {
    case UnsavedRunAnswer::Discard:
        forgetJournal();
        return;
    case UnsavedRunAnswer::Later:
        engine_->fileLeftOver();
        return;
    case UnsavedRunAnswer::Save:
        if (saveUnsavedRun(reading))
            engine_->fileLeftOver();
        return;
    }
}

// Writes what SAVE would have written for the journaled run, through the same
// dialog, and notes the file in the journal. A cancelled dialog or a failed
// write leaves the journal to be offered again.
bool TForm1::saveUnsavedRun(const JournalReading& reading)
{
    const QString fileName = askDataFileName();
    if (fileName.isEmpty())
        return false;
    const Run run = RestoreRun(reading);
    const Written written = WriteDataFile(fileName, run, run.record(0), sep_);
    if (!written.ok()) {
        reportError(written.why());
        return false;
    }
    engine_->leftOverSaved(fileName);
    return true;
}

void TForm1::forgetJournal()
{
    // A journal that will not go is offered again at the next start; say so now.
    const Written forgotten = engine_->forgetLeftOver();
    if (!forgotten.ok())
        reportError(forgotten.why());
}
