// The display tick: poll the board while no run records, show the newest
// record, keep clocks and progress up to date, finish an ended run, alarms.
#include "form1.h"

#include "alarm_checks.h"
#include "clock_text.h"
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

#include <cmath>

using namespace lumetra;

void TForm1::Timer1Timer()
{
    if (!state_.Recording)
        for (UpDown* ud : {UpDown1, UpDown2, UpDown3, UpDown4})
            ud->setEnabled(true);

    if (!state_.Recording && state_.ComPort) {
        const LinkTestResult link = TestLink(*state_.ComPort);
        ReadLiveSample(*state_.ComPort, state_);
        Label8->setText(LinkCaption(link));
        Label8->adjustSize();
        if (link.singleShotBoard)
            SpeedButton1->show();
        const LinkDisplay shown = ApplyLinkResult(state_, link);
        Label8->setVisible(shown.labelVisible);
        if (!shown.announce.isEmpty())
            announceLink(shown.announce);
    }

    setRunButtonDown(SpeedButton4, false);

    if (state_.Recording && state_.SampleIndex < state_.RecordCount)
        ProgressBar1->setValue(state_.SampleIndex);

    if (!state_.Recording && !state_.RunActive) {
        MonitorTraceStep(canvas_, state_, unit());
        refreshPlot();
    }

    if (state_.Recording) {
        RecordingTraceStep(canvas_, state_);
        refreshPlot();
        if (!state_.SlowMode) {
            state_.ElapsedTime = NowInDays() - state_.StartTime;
            StaticText1->setText(TimeOfDayText(state_.ElapsedTime));
            StaticText2->setText(TimeOfDayText(state_.RunDuration - state_.ElapsedTime));
        } else if (state_.SlowTickCount != state_.LastShownTick) {
            state_.LastShownTick = state_.SlowTickCount;
            StaticText1->setText(ClockText(state_.SlowTickCount));
            state_.RemainingSeconds = static_cast<int>(std::trunc(state_.TotalSeconds - state_.SlowTickCount));
            StaticText2->setText(ClockText(state_.RemainingSeconds));
        }
    }

    const SampleRecord& shownRecord = state_.Samples[static_cast<std::size_t>(state_.SampleIndex)];
    const ReadoutTexts readouts = MakeReadouts(shownRecord, unit(), state_.CalFactor, sep_);
    Label1->setText(readouts.labels[0]);
    Label2->setText(readouts.labels[1]);
    Label4->setText(readouts.labels[2]);
    Label5->setText(readouts.labels[3]);
    setWindowIconText(readouts.applicationTitle);

    if (state_.MonitorTickCount % 2 == 0 && CheckBox1->isChecked() && !state_.Recording)
        SpeakValue(state_, shownRecord.Ch1, sep_, announcer_);

    if (state_.CaptureDone)
        endOfRunSteps();

    // The end-of-run steps leave SampleIndex alone: the checks see the shown record.
    const SampleRecord& checked = shownRecord;
    if (IsOverrange(checked)) {
        Image7->show();
        Label11->setEnabled(true);
    }

    if (state_.AlarmMode && CheckAlarms(state_, checked.Ch1, announcer_) && !Timer2->isActive())
        Timer2->start();
}

void TForm1::endOfRunSteps()
{
    setRunButtonDown(SpeedButton3, false);
    state_.Recording = false;
    ProgressBar1->hide();
    SpeedButton5->setEnabled(true);
    DrawFrame(FinishedColour, true);
    showRecordsWithoutReply();
    SpeedButton4->setEnabled(false);
    state_.CaptureDone = false;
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
}

void TForm1::MenuItem31Click()
{
    MenuItem30->setChecked(false);
    MenuItem32->setChecked(false);
    MenuItem31->setChecked(true);
    keeper_->unitChanged(unit());
}

void TForm1::MenuItem32Click()
{
    MenuItem30->setChecked(false);
    MenuItem32->setChecked(true);
    MenuItem31->setChecked(false);
    keeper_->unitChanged(unit());
}
