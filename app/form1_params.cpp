// The interval and record-count controls, and the calibration box.
#include "form1.h"

#include "calibration_file.h"
#include "duration.h"
#include "plot.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace lumetra;

void TForm1::applyIntervalView(const IntervalView& view)
{
    if (!view.changed)
        return;
    if (!view.minutesText.isEmpty())
        StaticText4->setText(view.minutesText);
    if (!view.secondsText.isEmpty())
        StaticText3->setText(view.secondsText);
    if (!view.millisecondsText.isEmpty())
        StaticText6->setText(view.millisecondsText);
    UpDown2->setEnabled(view.millisecondsEnabled);
    StaticText7->setText(view.durationText);
}

void TForm1::UpDown3Click() { applyIntervalView(SetMinutes(state_, UpDown3->position())); }
void TForm1::UpDown1Click() { applyIntervalView(SetSeconds(state_, UpDown1->position())); }

void TForm1::UpDown2Click()
{
    const IntervalView view = SetMilliseconds(state_, UpDown2->position());
    if (!view.changed)
        return;
    StaticText6->setText(view.millisecondsText);
    StaticText7->setText(view.durationText);
}

void TForm1::UpDown4Click()
{
    const QString duration = SetRecordCountAndDuration(state_, UpDown4->position());
    SetPlotScale(state_);
    StaticText8->setText(QString::number(state_.RecordCount));
    StaticText7->setText(duration);
}

void TForm1::ShowDuration()
{
    StaticText7->setText(lumetra::UpdatePlannedDuration(state_));
}

void TForm1::MenuItem16Click()
{
    Button5->show();
    UpDown5->show();
    GroupBox2->show();
}

void TForm1::UpDown5Click()
{
    CalibrationClick(state_, UpDown5->position());
    keeper_->factorChanged(state_.CalFactor);
    followSettings();
}

void TForm1::Button5Click()
{
    const Written saved = SaveCalibration(CalibrationFileName, state_, sep_);
    if (!saved.ok()) {
        reportError(saved.why());
        return;
    }
    Button5->hide();
    UpDown5->hide();
    GroupBox2->hide();
}
