// Runs shown again: the kept runs of "&Letzte Messungen", a data file opened
// with "Messdaten öffnen…", and how a finished run is put on screen.
#include "form1.h"

#include "caption_text.h"
#include "clock_text.h"
#include "csv_import.h"
#include "data_file_run.h"
#include "data_file_reader.h"
#include "dialog_folders.h"
#include "run_list_text.h"
#include "run_keeper.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using namespace lumetra;

void TForm1::FileMenuShow()
{
    OpenDataFileItem->setEnabled(!state().Recording);
    // Nothing kept, or a run recording: the list has nothing to open or delete.
    RecentRunsMenu->menuAction()->setEnabled(!state().Recording && !engine_->keptRuns().isEmpty());
}

void TForm1::RecentRunsMenuShow()
{
    RecentRunsMenu->clear();
    RecentRunsMenu->setToolTipsVisible(true);
    const QList<KeptRun> runs = engine_->keptRuns();
    for (const KeptRun& run : runs) {
        QAction* a = RecentRunsMenu->addAction(KeptRunCaption(run.summary, run.saved));
        // The whole name and the note, which the caption leaves out.
        if (!run.summary.label.isEmpty())
            a->setToolTip(QStringLiteral("%1\n%2").arg(run.summary.label.name, run.summary.label.note).trimmed());
        a->setEnabled(!state().Recording);
        const QString path = run.path;
        connect(a, &QAction::triggered, this, [this, path] { OpenKeptRun(path); });
    }
    if (runs.isEmpty())
        RecentRunsMenu->addAction(tr("(keine)"))->setEnabled(false);
    RecentRunsMenu->addSeparator();
    DeleteShownRunItem = RecentRunsMenu->addAction(tr("Angezeigte Messung l&öschen…"));
    DeleteShownRunItem->setObjectName(QStringLiteral("DeleteShownRunItem"));
    DeleteShownRunItem->setEnabled(!engine_->deletableShownRun().isEmpty());
    connect(DeleteShownRunItem, &QAction::triggered, this, &TForm1::DeleteShownRunClick);
    DeleteSavedRunsItem = RecentRunsMenu->addAction(tr("Alle gespeicherten Messungen lö&schen…"));
    DeleteSavedRunsItem->setObjectName(QStringLiteral("DeleteSavedRunsItem"));
    // Only saved runs go: with none of them it would do nothing.
    const bool anySaved =
        std::any_of(runs.begin(), runs.end(), [](const KeptRun& run) { return StillSaved(run.saved); });
    DeleteSavedRunsItem->setEnabled(!state().Recording && anySaved);
    connect(DeleteSavedRunsItem, &QAction::triggered, this, &TForm1::DeleteSavedRunsClick);
}

void TForm1::OpenKeptRun(const QString& journalPath)
{
    if (state().Recording)
        return;
    // The window's own run is shown again as it is; anything else replaces it.
    if (!engine_->keeper().isOwnJournal(journalPath) && !mayLetGoOfShownRun())
        return;
    const Outcome opened = engine_->openKept(journalPath);
    if (!opened.ok()) {
        reportError(opened.why());
        return;
    }
    showFinishedRun();
}

void TForm1::DeleteShownRunClick()
{
    const QString path = engine_->deletableShownRun();
    if (path.isEmpty())
        return;
    const Run& run = state().CurrentRun;
    const QString text = DeleteShownRunQuestion(run.startedMsUtc(), run.savedFile(), FullCheck(run.savedFile()),
                                                CaptionInText(RecentRunsCaption()));
    if (!seams_.prompts->confirm(this, text))
        return;
    const Outcome deleted = engine_->deleteShownRun();
    if (!deleted.ok()) {
        reportError(deleted.why());
        return;
    }
    showNoRunOnScreen();
}

// The deleted run has left: the live display as after MONITOR, or before a
// port is chosen the window as it started.
void TForm1::showNoRunOnScreen()
{
    if (engine_->portChosen()) {
        drawMonitorFrame();
        return;
    }
    Panel1->hide();
    Label3->show();
    ClearPlot(canvas_);
    Image3->setAccessibleDescription(QString());
    refreshPlot();
}

void TForm1::DeleteSavedRunsClick()
{
    if (state().Recording)
        return;
    const QList<KeptRun> saved = engine_->savedKeptRuns();
    if (saved.isEmpty())
        return;  // greyed then; a file changed since the menu opened
    if (!seams_.prompts->confirm(this, DeleteSavedRunsQuestion(saved, engine_->keptRuns(),
                                                               CaptionInText(RecentRunsCaption()))))
        return;
    const Outcome deleted = engine_->deleteSavedKept();
    if (!deleted.ok())
        reportError(deleted.why());
}

void TForm1::OpenDataFileClick()
{
    if (state().Recording)
        return;
    const QString fileName = seams_.prompts->openFileName(this, LastFolder(FileKind::DataFile));
    if (fileName.isEmpty())
        return;
    RememberFolder(FileKind::DataFile, fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(tr("%1 lässt sich nicht öffnen: %2.")
                        .arg(QDir::toNativeSeparators(fileName), SystemReason(file.errorString())));
        return;
    }
    // A data file SAVE writes is at most about 1.3 MB; anything far bigger is not one.
    constexpr qint64 ReadLimit = qint64(8) << 20;
    const QByteArray bytes = file.read(ReadLimit);
    const bool cut = !file.atEnd();
    const qint64 modified = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    const Parsed<DataFileContents> reading = cut
        ? Parsed<DataFileContents>::failedAt(int(bytes.count('\n')) + 1,
                                             tr("die Datei ist weit länger als eine Messdatendatei"))
        : ReadDataFile(bytes, fileName, modified);
    if (!cut && LooksLikeCsvExport(bytes)) {
        // A run's CSV export from the view opens as the run it came from.
        const Parsed<Run> exported = ReadCsvExport(bytes, CsvFactors(state().calibration.CalFactor), modified);
        if (!exported) {
            reportError(tr("%1 ist ein CSV-Export, den Lumetra nicht lesen kann. Zeile %2: %3.")
                            .arg(QDir::toNativeSeparators(fileName))
                            .arg(exported.line())
                            .arg(exported.why()));
            return;
        }
        if (!mayLetGoOfShownRun())
            return;
        engine_->putDataFileRunOnScreen(exported.value(), fileName);
        showFinishedRun();
        return;
    }
    if (!reading) {
        reportError(tr("%1 ist keine Messdatendatei, die Lumetra öffnen kann. Zeile %2: %3.")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(reading.line())
                        .arg(reading.why()));
        return;
    }
    if (!mayLetGoOfShownRun())
        return;
    engine_->putDataFileRunOnScreen(reading.value().run, fileName);
    showFinishedRun();
}

// As at the end of a run: light-green plot with the whole run, SAVE enabled,
// the clocks at the run's length and no progress bar; the readouts stay live.
void TForm1::showFinishedRun()
{
    const RunClockTexts clocks = FinishedRunClocks(state().CurrentRun);
    // Before a port is chosen the run panel and the plot are not shown yet.
    Label3->hide();
    Panel1->show();
    Image3->show();
    SpeedButton5->show();
    StaticText1->setText(clocks.elapsed);
    StaticText2->setText(clocks.remaining);
    // Over a finished run the phase stays Finished, but the lamps and
    // buttons are this run's now.
    showPhase(engine_->phase());
    DrawFrame(FinishedColour, true);
    showRecordsWithoutReply();
}

// Returns true when the caller may replace the run on screen. An empty question from the engine
// means there is nothing to ask. After Save the answer is true only if a file name was chosen and
// the write succeeded; a cancelled dialog or a failed write keeps the run, and saveShownRun has
// then already reported the error.
bool TForm1::mayLetGoOfShownRun()
{
    const QString question = engine_->letGoQuestion();
    if (question.isEmpty())
        return true;
    switch (seams_.prompts->letGoOfRun(this, question)) {
    case LetGoAnswer::Discard:
        return true;
    case LetGoAnswer::Keep:
        return false;
    case LetGoAnswer::Save:
        // Leaves the switch for the saving below, the one answer whose result is not yet known.
        break;
    }
    const QString fileName = askDataFileName();
    return !fileName.isEmpty() && saveShownRun(fileName);
}
