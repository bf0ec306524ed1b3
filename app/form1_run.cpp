// The run buttons: REC, STOP, the single shot, MONITOR and SAVE. Each asks
// the engine and shows what it says.
#include "form1.h"

#include "clock_text.h"
#include "dialog_folders.h"
#include "plot.h"
#include "recording.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace lumetra;

void TForm1::SpeedButton3Click()
{
    if (state().Recording) {
        // A second REC during a run is ignored.
        setRunButtonDown(SpeedButton3, true);
        return;
    }
    if (!HasValidInterval(state()))
        return;
    // Without a link nothing starts, so nothing is let go.
    if (!engine_->linkMissing() && !mayLetGoOfShownRun()) {
        setRunButtonDown(SpeedButton3, false);
        return;
    }
    Image4->hide();
    Image6->hide();
    Image5->show();
    const Engine::RecOutcome outcome = engine_->rec(QDateTime::currentMSecsSinceEpoch());
    if (outcome == Engine::RecOutcome::WaitingForTrigger)
        showWaitingForTrigger();
    else if (outcome == Engine::RecOutcome::Started)
        showRunStarted();
}

void TForm1::showRunStarted()
{
    ProgressBar1->setRange(0, state().RecordCount);
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    showRunUnderWay(128, QStringLiteral("MESSUNG LÄUFT"));
    StaticText1->show();
    StaticText2->show();
    StartRunClocks(clocks_, NowInDays());
}

// REC armed the trigger: STOP and "Jetzt starten" are offered; the clocks
// and the progress bar wait for the trigger.
void TForm1::showWaitingForTrigger()
{
    ProgressBar1->hide();
    showRunUnderWay(112, tr("WARTE AUF TRIGGER"));
    StaticText1->hide();
    StaticText2->hide();
    StartNowButton->show();
    StartNowButton->raise();
}

// What a run shows from REC on, waiting for its trigger or not: STOP, not
// SAVE; REC held down; the plot's frame with `notice`; no parameter changes.
void TForm1::showRunUnderWay(int noticeX, const QString& notice)
{
    SpeedButton4->setEnabled(true);
    SpeedButton5->setEnabled(false);
    DrawFrame(RecordingColour, false);
    Image3->setAccessibleDescription(QString());
    setRunButtonDown(SpeedButton3, true);
    WriteNotice(canvas_, noticeX, 128, notice);
    refreshPlot();
    for (UpDown* ud : {UpDown1, UpDown2, UpDown3, UpDown4})
        ud->setEnabled(false);
}

void TForm1::showTriggered()
{
    StartNowButton->hide();
    showRunStarted();
}

void TForm1::StartNowClick()
{
    engine_->startNow();
}

void TForm1::showRunComplete()
{
    Image5->hide();
    Image6->show();
}

void TForm1::SpeedButton4Click()
{
    if (!state().Recording)
        return;
    if (engine_->waitingForTrigger()) {
        // No trigger came: no run, back to the live display.
        engine_->stop();
        showMonitoring();
        return;
    }
    Image4->hide();
    Image6->show();
    Image5->hide();
    engine_->stop();
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    setRunButtonDown(SpeedButton3, false);
    SpeedButton5->setEnabled(true);
}

// The burst is read on the line thread; the window keeps answering under
// the wait cursor, with the run buttons disabled until it is in.
void TForm1::SpeedButton1Click()
{
    if (state().Recording || !engine_->portChosen())
        return;  // no single shot while a run records
    if (!mayLetGoOfShownRun())
        return;
    Timer1->stop();
    // Before the engine is asked: without a line thread the burst is in at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton* b : {SpeedButton1, SpeedButton3, SpeedButton5, SpeedButton6})
        b->setEnabled(false);
    if (!engine_->singleShot(QDateTime::currentMSecsSinceEpoch())) {
        QApplication::restoreOverrideCursor();
        for (QPushButton* b : {SpeedButton1, SpeedButton3, SpeedButton6})
            b->setEnabled(true);
        Timer1->start(DisplayTickMs);
    }
}

void TForm1::showSingleShotDone()
{
    QApplication::restoreOverrideCursor();
    for (QPushButton* b : {SpeedButton1, SpeedButton3, SpeedButton6})
        b->setEnabled(true);
    SetPlotScale(canvas_, state());  // the record count is now the burst's
    setRunButtonDown(SpeedButton6, false);
    DrawFrame(FinishedColour, true);
    Image3->setAccessibleDescription(QString());
    SpeedButton5->setEnabled(true);
    setRunButtonDown(SpeedButton5, false);
    Timer1->start(DisplayTickMs);
}

void TForm1::SpeedButton6Click()
{
    if (!mayLetGoOfShownRun()) {
        setRunButtonDown(SpeedButton6, false);
        return;
    }
    engine_->monitor();
    showMonitoring();
}

void TForm1::showMonitoring()
{
    Image4->show();
    Image5->hide();
    Image6->hide();
    StartNowButton->hide();
    StaticText1->hide();
    StaticText2->hide();
    setRunButtonDown(SpeedButton6, true);
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    if (!Timer1->isActive())
        Timer1->start(DisplayTickMs);
    setRunButtonDown(SpeedButton3, false);
    SpeedButton5->setEnabled(false);
    SpeedButton4->setEnabled(false);
    DrawFrame(MonitorColour, false);
    Image3->setAccessibleDescription(QString());
}

QString TForm1::askDataFileName(bool leftOver)
{
    // Where a data file was last saved or opened; an existing folder only:
    // the dialog takes the last part of a missing one as a file name and
    // would offer to save onto it.
    const QString fileName = seams_.prompts->saveFileName(this, LastFolder(FileKind::DataFile));
    if (fileName.isEmpty())
        return fileName;
    RememberFolder(FileKind::DataFile, fileName);
    // The dialog asked about the file; this asks about the run in it.
    const QString question = engine_->replaceQuestion(fileName, leftOver);
    if (!question.isEmpty() && !seams_.prompts->confirmReplace(this, question))
        return QString();
    return fileName;
}

void TForm1::MenuItem13Click()
{
    const QString fileName = askLabelBeforeSave() ? askDataFileName() : QString();
    if (fileName.isEmpty()) {
        engine_->saveCancelled();
        setRunButtonDown(SpeedButton5, false);
        return;
    }
    saveShownRun(fileName);
    setRunButtonDown(SpeedButton5, false);
}

bool TForm1::saveShownRun(const QString& fileName)
{
    ProgressBar1->setRange(0, state().CurrentRun.count());
    ProgressBar1->show();
    const Written written = engine_->save(fileName, [this](int i) {
        if (i % 256 == 0)
            ProgressBar1->setValue(i);
    });
    ProgressBar1->hide();
    ProgressBar1->setValue(1);
    if (!written.ok()) {
        // The run stays on screen so that it can be saved elsewhere.
        reportError(written.why());
        return false;
    }
    return true;
}

void TForm1::TriggerItemClick()
{
    TriggerSetting shown = engine_->trigger();
    // A setting the engine refuses is said, and the dialog comes back with it.
    while (const std::optional<TriggerSetting> chosen =
               seams_.prompts->askTrigger(this, shown, engine_->triggerContext())) {
        const std::optional<QString> problem = engine_->setTrigger(*chosen);
        if (!problem)
            return;
        reportError(*problem);
        shown = *chosen;
    }
}
