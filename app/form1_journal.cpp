// The run journal seen from the window: a run left unsaved by an earlier
// start is offered back once the window is shown (and kept among the runs
// when it is not saved now), a damaged journal is set aside, and a second
// instance says once that it keeps no journal.
#include "form1.h"

#include "caption_text.h"
#include "data_file.h"
#include "date_text.h"
#include "run_journal.h"
#include "run_list_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

using namespace lumetra;

namespace {

QString UnsavedRunText(const Salvaged<JournalReading>& read)
{
    const JournalReading& reading = read.value();
    const bool singleShot = reading.begin.kind == JournalRunKind::SingleShot;
    const QString when = DateTimeText(reading.begin.startedMsUtc);
    const QString records = RecordCountText(reading.recordCount);
    QString text = singleShot
        ? TForm1::tr("Lumetra hat eine nicht gespeicherte Einzelmessung gefunden: aufgenommen am %1, %2")
              .arg(when, records)
        : TForm1::tr("Lumetra hat eine nicht gespeicherte Messung gefunden: aufgenommen am %1, %2").arg(when, records);
    if (reading.standing == RunStanding::Running)
        text += TForm1::tr(" (Lumetra wurde während der Aufnahme beendet)");
    else if (reading.standing == RunStanding::Stopped)
        text += TForm1::tr(" (mit STOP beendet)");
    text += QLatin1Char('.');
    if (read.isDamaged())
        text += TForm1::tr("\nDer Rest ihres Journals ist beschädigt (%1); die Datensätze davor bleiben erhalten.")
                    .arg(read.why());
    text += TForm1::tr("\n\nJetzt speichern, für später aufheben (unter „%1“) oder verwerfen?")
                .arg(CaptionInText(RecentRunsCaption()));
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
                             tr("Ein anderes Lumetra läuft schon und führt das Messjournal. Die Messungen dieses "
                                "Fensters landen erst auf der Festplatte, wenn Sie sie speichern."));
        return;
    }
    if (keeper.slot() == RunKeeper::Slot::Failed) {
        reportError(tr("Lumetra führt kein Messjournal: %1. Die Messungen liegen nur im Speicher, bis Sie sie "
                       "speichern.")
                        .arg(keeper.slotProblem()));
        return;
    }
    if (!keeper.leftOver())
        return;
    const Salvaged<JournalReading> read = *keeper.leftOver();
    if (!read) {
        const QString path = QDir::toNativeSeparators(keeper.journalPath());
        const Outcome aside = engine_->setLeftOverAside();
        reportError(aside.ok()
                        ? tr("Das Messjournal %1 ist nicht brauchbar (%2). Es wurde als %3 beiseitegelegt.")
                              .arg(path, read.why(), QDir::toNativeSeparators(aside.where()))
                        : tr("Das Messjournal %1 ist nicht brauchbar (%2). %3").arg(path, read.why(), aside.why()));
        return;
    }
    const JournalReading& reading = read.value();
    if (reading.recordCount == 0) {
        // The program ended before the run's first record: nothing to save.
        forgetJournal();
        return;
    }
    if (reading.saved.isSet()) {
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
    const QString fileName = askDataFileName(true);
    if (fileName.isEmpty())
        return false;
    const Run run = RestoreRun(reading);
    const DataFileWrite write = SaveDataFile(fileName, run, run.record(0), sep_);
    if (!write.written.ok()) {
        reportError(write.written.why());
        return false;
    }
    engine_->leftOverSaved(write.saved);
    return true;
}

void TForm1::forgetJournal()
{
    // A journal that will not go is offered again at the next start; say so now.
    const Outcome forgotten = engine_->forgetLeftOver();
    if (!forgotten.ok())
        reportError(forgotten.why());
}
