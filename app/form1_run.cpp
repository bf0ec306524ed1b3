// The run buttons: REC, STOP, the single shot, MONITOR, SAVE, and the capture step.
#include "form1.h"

#include "clock_text.h"
#include "data_file.h"
#include "exchanges.h"
#include "link_status.h"
#include "plot.h"
#include "recording.h"
#include "serial_line.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

using namespace lumetra;

void TForm1::SpeedButton3Click()
{
    if (state_.Recording) {
        // A second REC during a run is ignored.
        setRunButtonDown(SpeedButton3, true);
        return;
    }
    if (!HasValidInterval(state_))
        return;
    const bool linkMissing = Label8->text() == LinkMissingText;
    // Without a link nothing starts, so nothing is let go.
    if (!linkMissing && !mayLetGoOfShownRun()) {
        setRunButtonDown(SpeedButton3, false);
        return;
    }
    Image4->hide();
    Image6->hide();
    Image5->show();
    if (linkMissing)
        return;

    fileAwayOwnRun();
    const int periodMs = BeginRun(state_, unit(), QDateTime::currentMSecsSinceEpoch());
    journalRunBegun();
    ProgressBar1->setRange(0, state_.RecordCount);
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    SpeedButton4->setEnabled(true);
    SpeedButton5->setEnabled(false);
    if (state_.ComPort)
        ProveLineBeforeRun(state_, *state_.ComPort);
    StartRunClock(state_, startCapture(periodMs));
    DrawFrame(RecordingColour, false);
    Image3->setAccessibleDescription(QString());
    setRunButtonDown(SpeedButton3, true);
    WriteNotice(canvas_, 128, 128, QStringLiteral("MESSUNG LÄUFT"));
    refreshPlot();
    StaticText1->show();
    StaticText2->show();
    for (UpDown* ud : {UpDown1, UpDown2, UpDown3, UpDown4})
        ud->setEnabled(false);
    StartRunClocks(state_, NowInDays());
}

void TForm1::CaptureSample(std::int64_t period)
{
    if (!state_.ComPort || !state_.Recording || state_.CaptureDone)
        return;
    const CaptureStep step = lumetra::TakeRunSample(state_, *state_.ComPort, period);
    if (step.wroteRecords())
        keeper_->recordsTaken(state_.CurrentRun, step.first, step.last);
    if (step.runComplete) {
        keeper_->runEnded(RunStanding::Ended, state_.CurrentRun.count());
        stopCapture();
        Image5->hide();
        Image6->show();
    }
    showJournalWriteError();
}

void TForm1::SpeedButton4Click()
{
    if (!state_.Recording)
        return;
    Image4->hide();
    Image6->show();
    Image5->hide();
    const bool wasDone = state_.CaptureDone;
    EndRunEarly(state_);
    if (!wasDone)
        keeper_->runEnded(RunStanding::Stopped, state_.CurrentRun.count());
    stopCapture();
    ProgressBar1->hide();
    ProgressBar1->setValue(0);
    setRunButtonDown(SpeedButton3, false);
    SpeedButton5->setEnabled(true);
}

void TForm1::SpeedButton1Click()
{
    if (state_.Recording || !state_.ComPort)
        return;  // no single shot while a run records
    if (!mayLetGoOfShownRun())
        return;
    Timer1->stop();
    fileAwayOwnRun();
    BeginSingleShot(state_, unit(), QDateTime::currentMSecsSinceEpoch());
    journalRunBegun();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReadSingleShot(*state_.ComPort, state_);
    QApplication::restoreOverrideCursor();
    FinishSingleShot(state_);
    SetPlotScale(state_);  // the record count is now the burst's
    keeper_->recordsTaken(state_.CurrentRun, 1, state_.CurrentRun.count());
    keeper_->runEnded(RunStanding::Ended, state_.CurrentRun.count());
    showJournalWriteError();
    setRunButtonDown(SpeedButton6, false);
    DrawFrame(FinishedColour, true);
    Image3->setAccessibleDescription(QString());
    SpeedButton5->setEnabled(true);
    setRunButtonDown(SpeedButton5, false);
    Timer1->start(DisplayTickMs);
    state_.ComPort->purge();
}

void TForm1::SpeedButton6Click()
{
    if (!mayLetGoOfShownRun()) {
        setRunButtonDown(SpeedButton6, false);
        return;
    }
    Image4->show();
    Image5->hide();
    Image6->hide();
    const bool wasTaking = state_.Recording && !state_.CaptureDone;
    if (state_.Recording)
        stopCapture();
    if (!wasTaking)
        fileAwayOwnRun();  // off the screen, still kept
    ReturnToMonitor(state_);
    if (wasTaking) {
        keeper_->runEnded(RunStanding::Stopped, state_.CurrentRun.count());
        noteFiling(keeper_->fileAway());
    }
    letGoOfShownRun();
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

QString TForm1::askDataFileName()
{
    // An existing folder only: the dialog takes the last part of a missing one
    // as a file name and would offer to save onto it.
    QString initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (initialFolder.isEmpty() || !QFileInfo(initialFolder).isDir())
        initialFolder = QDir::homePath();
    return seams_.prompts->saveFileName(this, initialFolder);
}

void TForm1::MenuItem13Click()
{
    const QString fileName = askDataFileName();
    if (fileName.isEmpty()) {
        SaveCancelled(state_);
        setRunButtonDown(SpeedButton5, false);
        return;
    }
    saveShownRun(fileName);
    setRunButtonDown(SpeedButton5, false);
}

bool TForm1::saveShownRun(const QString& fileName)
{
    const Run& run = state_.CurrentRun;
    // The run just taken gets the live record as record 0, as it always had;
    // a run opened again keeps its own.
    const SampleRecord record0 = shownRun_ == ShownRun::Own ? state_.Samples[0] : run.record(0);
    ProgressBar1->setRange(0, run.count());
    ProgressBar1->show();
    const Written written = WriteDataFile(fileName, run, record0, sep_, [this](int i) {
        if (i % 256 == 0)
            ProgressBar1->setValue(i);
    });
    ProgressBar1->hide();
    ProgressBar1->setValue(1);
    if (!written.ok()) {
        // The run stays in the store so that it can be saved elsewhere.
        reportError(written.why());
        return false;
    }
    // Saved: nothing to offer at the next start; the run stays as it is.
    if (shownRun_ == ShownRun::Own) {
        keeper_->liveRecord(record0);  // what this file holds as record 0
        keeper_->runSaved(fileName);
    }
    else if (shownRun_ == ShownRun::Kept)
        keeper_->keptRunSaved(shownRunFile_, fileName);
    RunSaved(state_, fileName);
    showJournalWriteError();
    return true;
}
