// The display tick: poll the board while no run records, show the newest
// record, keep clocks and progress up to date, finish an ended run, alarms.
#include "form1.h"

#include "alarm_checks.h"
#include "clock_text.h"
#include "demo_pattern.h"
#include "exchanges.h"
#include "link_status.h"
#include "readouts.h"
#include "recording.h"
#include "run_notice.h"
#include "serial_line.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace lumetra;

// One tick, its steps in this order: later steps see what earlier ones wrote
// (the simulated channel 1 of the monitor trace is what the readouts, the
// spoken value and the alarms see).
void TForm1::Timer1Timer()
{
    if (!state_.Recording)
        enableParameterControls();
    if (!state_.Recording && state_.ComPort)
        pollBoard();
    setRunButtonDown(SpeedButton4, false);  // STOP stays down one tick at most
    if (state_.Recording && state_.SampleIndex < state_.RecordCount)
        ProgressBar1->setValue(state_.SampleIndex);
    if (!state_.Recording && !state_.RunActive)
        monitorTraceStep();
    if (state_.Recording) {
        recordingTraceStep();
        showRunClocks();
    }

    // The end-of-run steps leave SampleIndex alone: every step below sees the shown record.
    const SampleRecord& shown = ShownRecord(state_);
    showReadouts(shown);
    if (state_.MonitorTickCount % 2 == 0 && CheckBox1->isChecked() && !state_.Recording)
        SpeakValue(state_, shown.Ch1, sep_, announcer_);
    if (state_.CaptureDone)
        endOfRunSteps();
    if (AtTopOfRange(shown))
        lightTopOfRangeLamp();
    if (state_.AlarmMode)
        checkAlarms(shown);
}

void TForm1::enableParameterControls()
{
    // REC disabled them; they come back with the first tick after the run.
    for (UpDown* ud : {UpDown1, UpDown2, UpDown3, UpDown4})
        ud->setEnabled(true);
}

void TForm1::pollBoard()
{
    watchReplyDelay();
    const LinkTestResult link = TestLink(*state_.ComPort);
    ReadLiveSample(*state_.ComPort, state_);
    Label8->setText(LinkCaption(link));
    Label8->adjustSize();
    if (link.singleShotBoard)
        SpeedButton1->show();
    replyDelay_.linkAnswered(link.answered);
    showPortNotice();
    const LinkDisplay shown = ApplyLinkResult(state_, link);
    Label8->setVisible(shown.labelVisible);
    if (!shown.announce.isEmpty())
        announceLink(shown.announce);
}

void TForm1::monitorTraceStep()
{
    // Without a board, record 0's channel 1 is the simulated signal at the
    // position the trace steps to.
    if (state_.DemoMode)
        SimulateLiveChannel1(state_, NextMonitorX(state_.MonitorX));
    MonitorTraceStep(canvas_, state_, state_.Samples[0], unit());
    refreshPlot();
}

void TForm1::recordingTraceStep()
{
    RecordingTraceStep(canvas_, state_);
    refreshPlot();
}

void TForm1::showRunClocks()
{
    const RunClockTexts clocks = UpdateRunClocks(state_, NowInDays());
    if (!clocks.elapsed.isEmpty())
        StaticText1->setText(clocks.elapsed);
    if (!clocks.remaining.isEmpty())
        StaticText2->setText(clocks.remaining);
}

void TForm1::showReadouts(const SampleRecord& record)
{
    const ReadoutTexts readouts = MakeReadouts(record, unit(), state_.CalFactor, sep_);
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

void TForm1::checkAlarms(const SampleRecord& record)
{
    if (CheckAlarms(state_, record.Ch1, announcer_) && !Timer2->isActive())
        Timer2->start();
}

void TForm1::endOfRunSteps()
{
    setRunButtonDown(SpeedButton3, false);
    FinishRun(state_);
    ProgressBar1->hide();
    SpeedButton5->setEnabled(true);
    DrawFrame(FinishedColour, true);
    showRecordsWithoutReply();
    SpeedButton4->setEnabled(false);
}

void TForm1::showRecordsWithoutReply()
{
    const QString notice = WithoutReplyNotice(RecordsWithoutWholeReply(state_));
    // Also for screen readers: the plot itself is only a picture.
    Image3->setAccessibleDescription(notice);
    if (notice.isEmpty())
        return;
    WriteNotice(canvas_, WithoutReplyNoticeX, WithoutReplyNoticeY, notice);
    refreshPlot();
}

void TForm1::MenuItem30Click()
{
    MenuItem31->setChecked(false);
    MenuItem32->setChecked(false);
    MenuItem30->setChecked(true);
    keeper_->unitChanged(unit());
    followSettings();
}

void TForm1::MenuItem31Click()
{
    MenuItem30->setChecked(false);
    MenuItem32->setChecked(false);
    MenuItem31->setChecked(true);
    keeper_->unitChanged(unit());
    followSettings();
}

void TForm1::MenuItem32Click()
{
    MenuItem30->setChecked(false);
    MenuItem32->setChecked(true);
    MenuItem31->setChecked(false);
    keeper_->unitChanged(unit());
    followSettings();
}
