// The display tick as the window shows it: the engine polls the board (on
// the line thread) and runs the tick's steps; the window draws what they did,
// in the same order: the up-downs back after a run, link, STOP released,
// progress, traces, clocks, readouts, the end of a run, the top-of-range lamp
// and the alarm repetition. The phase the tick leaves is shown before its
// report (showPhase).
#include "form1.h"

#include "clock_text.h"
#include "readouts.h"
#include "run_notice.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace lumetra;

void TForm1::Timer1Timer()
{
    engine_->tick();
}

void TForm1::showTick(const TickReport& r)
{
    if (r.parametersFree)
        for (UpDown* ud : {UpDown1, UpDown2, UpDown3, UpDown4})
            ud->setEnabled(true);
    if (r.polled)
        showLink(r);
    if (r.stopReleased)
        setRunButtonDown(SpeedButton4, false);
    if (r.progress >= 0)
        ProgressBar1->setValue(r.progress);
    if (r.monitorStep) {
        MonitorTraceStep(canvas_, state(), r.monitorX, r.live, unit());
        refreshPlot();
    }
    if (r.recordingStep) {
        RecordingTraceStep(canvas_, state());
        refreshPlot();
        showRunClocks();
    }
    showReadouts(r.shown);
    showAlarms();
    if (r.endOfRun)
        endOfRunSteps();
    showTickInViews(r);
    if (r.topOfRange)
        lightTopOfRangeLamp();
    if (r.alarmLatched && !Timer2->isActive())
        Timer2->start();
}

void TForm1::showLink(const TickReport& r)
{
    Label8->setText(r.linkCaption);
    Label8->adjustSize();
    if (r.singleShotBoard)
        SpeedButton1->show();
    Label8->setVisible(r.linkVisible);
}

void TForm1::showRunClocks()
{
    const RunClockTexts clocks = UpdateRunClocks(clocks_, state(), NowInDays());
    if (!clocks.elapsed.isEmpty())
        StaticText1->setText(clocks.elapsed);
    if (!clocks.remaining.isEmpty())
        StaticText2->setText(clocks.remaining);
}

void TForm1::showReadouts(const SampleRecord& record)
{
    const ReadoutTexts readouts = MakeReadouts(record, unit(), state().CalFactor, sep_);
    Label1->setText(readouts.labels[0]);
    Label2->setText(readouts.labels[1]);
    Label4->setText(readouts.labels[2]);
    Label5->setText(readouts.labels[3]);
    setWindowIconText(readouts.applicationTitle);
}

void TForm1::lightTopOfRangeLamp()
{
    Image7->show();
    Label11->setEnabled(true);
}

// The phase (Finished) released REC, hid the progress bar and enabled SAVE.
void TForm1::endOfRunSteps()
{
    DrawFrame(FinishedColour, true);
    showRecordsWithoutReply();
    SpeedButton4->setEnabled(false);  // STOP's answer kept it until this tick
}

void TForm1::showRecordsWithoutReply()
{
    const QString notice = WithoutReplyNotice(state().CurrentRun.recordsWithoutWholeReply());
    // Also for screen readers: the plot itself is only a picture.
    Image3->setAccessibleDescription(notice);
    if (notice.isEmpty())
        return;
    WriteNotice(canvas_, WithoutReplyNoticeX, WithoutReplyNoticeY, notice);
    refreshPlot();
}

// "&Unit": one exclusive group; the engine holds the unit in force.
void TForm1::MenuItem30Click() { chooseUnit(Unit::Volt); }
void TForm1::MenuItem31Click() { chooseUnit(Unit::Celsius50); }
void TForm1::MenuItem32Click() { chooseUnit(Unit::Celsius100); }

void TForm1::chooseUnit(Unit unit)
{
    QAction* item = unit == Unit::Celsius50 ? MenuItem31 : unit == Unit::Celsius100 ? MenuItem32 : MenuItem30;
    item->setChecked(true);
    engine_->setUnit(unit);
}
