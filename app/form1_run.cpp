// The run buttons: REC, STOP, the single shot, MONITOR and SAVE. Each asks
// the engine and shows what it says.
#include "form1.h"

#include "clock_text.h"
#include "dialog_folders.h"
#include "plot.h"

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
    Engine::RecOutcome outcome = engine_->rec(QDateTime::currentMSecsSinceEpoch(), std::nullopt, Engine::LetGo::AskFirst);
    if (outcome == Engine::RecOutcome::LetGoFirst) {
        if (!mayLetGoOfShownRun()) {
            setRunButtonDown(SpeedButton3, false);
            return;
        }
        outcome = engine_->rec(QDateTime::currentMSecsSinceEpoch());
    }
    showRecOutcome(outcome);
}

// The phase shows the rest; the plot and the clocks belong to REC itself.
void TForm1::showRecOutcome(Engine::RecOutcome outcome)
{
    switch (outcome) {
    case Engine::RecOutcome::Ignored:
        setRunButtonDown(SpeedButton3, true);  // the click let it up: the run goes on
        return;
    case Engine::RecOutcome::NoInterval:
    case Engine::RecOutcome::LetGoFirst:
        return;
    case Engine::RecOutcome::LinkMissing:
    case Engine::RecOutcome::TriggerRefused:
        // Past the interval REC lights the red lamp, even when nothing starts.
        showLamp(RunLamp::Recording);
        return;
    case Engine::RecOutcome::Started:
        showRunStarted();
        return;
    case Engine::RecOutcome::WaitingForTrigger:
        // The clocks and the progress bar wait for the trigger.
        drawRunFrame(112, tr("WARTE AUF TRIGGER"));
        return;
    }
}

// At REC, or when the trigger came: the records begin.
void TForm1::showRunStarted()
{
    drawRunFrame(128, QStringLiteral("MESSUNG LÄUFT"));
    StartRunClocks(clocks_, NowInDays());
}

void TForm1::drawRunFrame(int noticeX, const QString& notice)
{
    DrawFrame(RecordingColour, false);
    Image3->setAccessibleDescription(QString());
    WriteNotice(canvas_, noticeX, 128, notice);
    refreshPlot();
}

void TForm1::StartNowClick()
{
    engine_->startNow();
}

void TForm1::SpeedButton4Click()
{
    switch (engine_->stop()) {
    case Engine::StopOutcome::NotRecording:
        return;
    case Engine::StopOutcome::NoRun:
        drawMonitorFrame();  // no trigger came: back to the live display
        return;
    case Engine::StopOutcome::Stopped:
        SpeedButton4->setEnabled(true);  // until the tick that ends the run
        return;
    }
}

void TForm1::SpeedButton1Click()
{
    const Engine::ShotOutcome outcome =
        engine_->singleShot(QDateTime::currentMSecsSinceEpoch(), Engine::LetGo::AskFirst);
    if (outcome == Engine::ShotOutcome::LetGoFirst && mayLetGoOfShownRun())
        engine_->singleShot(QDateTime::currentMSecsSinceEpoch());
}

void TForm1::showSingleShotDone()
{
    SetPlotScale(canvas_, state());  // the record count is now the burst's
    DrawFrame(FinishedColour, true);
    Image3->setAccessibleDescription(QString());
}

void TForm1::SpeedButton6Click()
{
    if (!mayLetGoOfShownRun()) {
        setRunButtonDown(SpeedButton6, false);
        return;
    }
    engine_->monitor();
    // Also while monitoring already: the click let MONITOR up, and a REC
    // without a link may have lit the red lamp.
    showPhase(engine_->phase());
    drawMonitorFrame();
}

void TForm1::drawMonitorFrame()
{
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
    const Outcome written = engine_->save(fileName, [this](int i) {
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
