// Runs shown again: the kept runs of "&Letzte Messungen", a data file opened
// with "Messdaten öffnen…", and how a finished run is put on screen.
#include "form1.h"

#include "clock_text.h"
#include "data_file_reader.h"
#include "recording.h"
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
#include <QStandardPaths>

using namespace lumetra;

void TForm1::FileMenuShow()
{
    OpenDataFileItem->setEnabled(!state_.Recording);
}

void TForm1::RecentRunsMenuShow()
{
    RecentRunsMenu->clear();
    const QList<KeptRun> runs = keeper_->keptRuns();
    for (const KeptRun& run : runs) {
        QAction* a = RecentRunsMenu->addAction(KeptRunCaption(run.summary));
        a->setEnabled(!state_.Recording);
        const QString path = run.path;
        connect(a, &QAction::triggered, this, [this, path] { OpenKeptRun(path); });
    }
    if (runs.isEmpty())
        RecentRunsMenu->addAction(QStringLiteral("(keine)"))->setEnabled(false);
    RecentRunsMenu->addSeparator();
    QAction* deleteShown = RecentRunsMenu->addAction(QStringLiteral("Angezeigte Messung l&öschen\u2026"));
    deleteShown->setObjectName(QStringLiteral("DeleteShownRunItem"));
    deleteShown->setEnabled(!state_.Recording && state_.RunActive
                            && (shownRun_ == ShownRun::Kept || (shownRun_ == ShownRun::Own && keeper_->keeping())));
    connect(deleteShown, &QAction::triggered, this, &TForm1::DeleteShownRunClick);
    QAction* deleteSaved = RecentRunsMenu->addAction(QStringLiteral("Alle gespeicherten Messungen lö&schen\u2026"));
    deleteSaved->setObjectName(QStringLiteral("DeleteSavedRunsItem"));
    deleteSaved->setEnabled(!state_.Recording && !runs.isEmpty());
    connect(deleteSaved, &QAction::triggered, this, &TForm1::DeleteSavedRunsClick);
}

void TForm1::OpenKeptRun(const QString& journalPath)
{
    if (state_.Recording)
        return;
    if (keeper_->isOwnJournal(journalPath)) {
        // The window's own run, still journaled: show it again as it is.
        showFinishedRun(state_.CurrentRun, ShownRun::Own, QString());
        return;
    }
    const Parsed<Run> run = keeper_->openKept(journalPath);
    if (!run) {
        reportError(QStringLiteral("The kept run %1 cannot be opened (%2).")
                        .arg(QDir::toNativeSeparators(journalPath), run.why()));
        return;
    }
    if (!mayLetGoOfShownRun())
        return;
    fileAwayOwnRun();
    showFinishedRun(run.value(), ShownRun::Kept, journalPath);
}

void TForm1::DeleteShownRunClick()
{
    if (state_.Recording)
        return;
    // An own run that is not journaled has no file here: run.journal may
    // then hold an earlier run.
    const QString path = shownRun_ == ShownRun::Own ? (keeper_->keeping() ? keeper_->journalPath() : QString())
                                                    : shownRunFile_;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QString text = QStringLiteral("Delete the run shown (%1) from the kept runs?%2")
                             .arg(KeptRunWhen(state_.CurrentRun.startedMsUtc()),
                                  state_.CurrentRun.isSaved()
                                      ? QString()
                                      : QStringLiteral(" It was never saved; its records will be lost."));
    if (!seams_.prompts->confirm(this, text))
        return;
    const Written deleted = keeper_->deleteKept(path);
    if (!deleted.ok())
        reportError(deleted.why());
}

void TForm1::DeleteSavedRunsClick()
{
    if (state_.Recording)
        return;
    if (!seams_.prompts->confirm(this, QStringLiteral("Delete every kept run that was saved to a file? "
                                                      "Their data files stay where they are.")))
        return;
    const Written deleted = keeper_->deleteSavedKept();
    if (!deleted.ok())
        reportError(deleted.why());
}

void TForm1::OpenDataFileClick()
{
    if (state_.Recording)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString fileName = seams_.prompts->openFileName(this, folder);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reportError(QStringLiteral("%1 cannot be opened: %2.").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return;
    }
    // A data file SAVE writes is at most about 1.3 MB; anything far bigger is not one.
    constexpr qint64 ReadLimit = qint64(8) << 20;
    const QByteArray bytes = file.read(ReadLimit);
    const bool cut = !file.atEnd();
    const qint64 modified = QFileInfo(file).lastModified().toMSecsSinceEpoch();
    const Parsed<DataFileContents> reading =
        cut ? Parsed<DataFileContents>::failedAt(int(bytes.count('\n')) + 1,
                                                 QStringLiteral("the file is far longer than a measurement data file"))
            : ReadDataFile(bytes, fileName, modified);
    if (!reading) {
        reportError(QStringLiteral("%1 is not a measurement data file Lumetra can open. Line %2: %3.")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(reading.line())
                        .arg(reading.why()));
        return;
    }
    if (!mayLetGoOfShownRun())
        return;
    fileAwayOwnRun();
    showFinishedRun(reading.value().run, ShownRun::DataFile, fileName);
}

// As at the end of a run: light-green plot with the whole run, SAVE enabled,
// the clocks at the run's length and no progress bar; the readouts stay live.
void TForm1::showFinishedRun(Run run, ShownRun source, const QString& file)
{
    const RunClockTexts clocks = FinishedRunClocks(run);
    if (source != ShownRun::Own)
        ShowRun(state_, std::move(run));
    else
        ShowRun(state_, state_.CurrentRun);
    shownRun_ = source;
    shownRunFile_ = file;

    // Before a port is chosen the run panel and the plot are not shown yet.
    Label3->hide();
    Panel1->show();
    Image3->show();
    SpeedButton5->show();
    Image4->hide();
    Image5->hide();
    Image6->show();
    setRunButtonDown(SpeedButton3, false);
    setRunButtonDown(SpeedButton6, false);
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    StaticText1->setText(clocks.elapsed);
    StaticText2->setText(clocks.remaining);
    StaticText1->show();
    StaticText2->show();
    SpeedButton4->setEnabled(false);
    SpeedButton5->setEnabled(true);
    setRunButtonDown(SpeedButton5, false);
    DrawFrame(FinishedColour, true);
    showRecordsWithoutReply();
}

void TForm1::fileAwayOwnRun()
{
    // Kept with the live record SAVE would have written for it now.
    if (shownRun_ == ShownRun::Own && keeper_->keeping() && !state_.Recording)
        keeper_->liveRecord(state_.Samples[0]);
    noteFiling(keeper_->fileAway());
}

void TForm1::noteFiling(const Written& filed)
{
    if (!filed.ok())
        showKeepNotice(filed.why());
    else if (!keeper_->journalBlocked())
        showKeepNotice(QString());
}

bool TForm1::mayLetGoOfShownRun()
{
    const Run& run = state_.CurrentRun;
    if (shownRun_ != ShownRun::Own || run.isSaved() || run.count() < 1 || !keeper_->ownRunOnlyInMemory())
        return true;
    const QString text = QStringLiteral("The run of %1 (%2 records) was never saved and is kept only in memory: %3. "
                                        "If it is let go now, it is lost.\n\nSave it first?")
                             .arg(KeptRunWhen(run.startedMsUtc()))
                             .arg(run.count())
                             .arg(keeper_->onlyInMemoryReason());
    switch (seams_.prompts->letGoOfRun(this, text)) {
    case LetGoAnswer::Discard:
        return true;
    case LetGoAnswer::Keep:
        return false;
    case LetGoAnswer::Save:
        break;
    }
    const QString fileName = askDataFileName();
    return !fileName.isEmpty() && saveShownRun(fileName);
}

void TForm1::letGoOfShownRun()
{
    shownRun_ = ShownRun::None;
    shownRunFile_.clear();
}

void TForm1::followSettings()
{
    // The run just taken is saved with what is in force; a run opened again
    // keeps its own factor and unit.
    if (shownRun_ == ShownRun::Own && (state_.RunActive || state_.Recording))
        RunSettingsChanged(state_, unit());
}
