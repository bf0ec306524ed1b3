// The interval and record-count controls, and the calibration box.
#include "form1.h"

#include "calibration_file.h"
#include "duration.h"
#include "plot.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace lumetra;

// Hands the positions of the interval, record-count and calibration controls to the engine and
// shows the texts it returns; no duration is worked out here. The calibration box opens from the
// menu and closes once its value is saved.
void TForm1::applyIntervalView(const IntervalView& view)
{
    if (!view.changed)
        return;
    // An empty text leaves its label as it is.
    if (!view.minutesText.isEmpty())
        StaticText4->setText(view.minutesText);
    if (!view.secondsText.isEmpty())
        StaticText3->setText(view.secondsText);
    if (!view.millisecondsText.isEmpty())
        StaticText6->setText(view.millisecondsText);
    UpDown2->setEnabled(view.millisecondsEnabled);
    StaticText7->setText(view.durationText);
}

void TForm1::UpDown3Click() { applyIntervalView(engine_->setMinutes(UpDown3->position())); }
void TForm1::UpDown1Click() { applyIntervalView(engine_->setSeconds(UpDown1->position())); }

void TForm1::UpDown2Click()
{
    const IntervalView view = engine_->setMilliseconds(UpDown2->position());
    if (!view.changed)
        return;
    // Unlike applyIntervalView, this leaves minutes, seconds and UpDown2's enabling alone.
    StaticText6->setText(view.millisecondsText);
    StaticText7->setText(view.durationText);
}

void TForm1::UpDown4Click()
{
    const QString duration = engine_->setRecordCount(UpDown4->position());
    // Only after setRecordCount, since the scale and the label below read the engine's state.
    SetPlotScale(canvas_, state());
    StaticText8->setText(QString::number(state().interval.RecordCount));
    StaticText7->setText(duration);
}

void TForm1::ShowDuration()
{
    StaticText7->setText(engine_->plannedDuration());
}

void TForm1::MenuItem16Click()
{
    Button5->show();
    UpDown5->show();
    GroupBox2->show();
    placeAlarmLabels();
}

void TForm1::UpDown5Click()
{
    engine_->stepCalibration(UpDown5->position());
}

void TForm1::Button5Click()
{
    const Outcome saved = engine_->saveCalibration(CalibrationFileName);
    // A failed save keeps the box open, so the user can try again.
    if (!saved.ok()) {
        reportError(saved.why());
        return;
    }
    Button5->hide();
    UpDown5->hide();
    GroupBox2->hide();
    placeAlarmLabels();
}
