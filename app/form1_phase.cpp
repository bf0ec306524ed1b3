// What each run phase shows around the plot: the lamps, the run buttons, the
// progress bar, the clocks and the display tick. One place, so that every way
// into a phase (a button, the line's answer, the tick) shows the same. What a
// phase does not decide comes with the engine's answer or its tick report.
#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace lumetra;

namespace {

bool RunUnderWay(RunPhase phase)
{
    return phase == RunPhase::Recording || phase == RunPhase::WaitingForTrigger;
}

}  // namespace

void TForm1::showLamp(RunLamp lit)
{
    Image4->setVisible(lit == RunLamp::Monitoring);
    Image5->setVisible(lit == RunLamp::Recording);
    Image6->setVisible(lit == RunLamp::Finished);
}

void TForm1::showPhase(RunPhase phase)
{
    const RunPhase before = shownPhase_;
    shownPhase_ = phase;
    const bool entered = phase != before;

    // The burst reads on the line thread; the window keeps answering under
    // the wait cursor, with no display tick and the run buttons disabled.
    if (entered && phase == RunPhase::SingleShot)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (entered && before == RunPhase::SingleShot)
        QApplication::restoreOverrideCursor();
    // The display tick runs once a port is chosen, but not during the burst.
    const bool ticking = engine_->portChosen() && phase != RunPhase::SingleShot;
    if (ticking && !Timer1->isActive())
        Timer1->start(DisplayTickMs);
    else if (!ticking)
        Timer1->stop();
    for (QPushButton* b : {SpeedButton3, SpeedButton6})
        b->setEnabled(ticking);
    SpeedButton1->setEnabled(phase != RunPhase::SingleShot);

    // The single shot's burst keeps the lamps, clocks and progress bar of
    // before; the end of a run (Ending) changes only the lamp until the tick
    // ends it on screen.
    const bool burstShown = phase == RunPhase::Finished && engine_->shownRun() == ShownRun::Own
                            && state().CurrentRun.kind() == RunKind::SingleShot;
    const bool keepsView = phase == RunPhase::SingleShot || burstShown;
    if (!keepsView && phase != RunPhase::NoPort)
        showLamp(phase == RunPhase::Monitoring ? RunLamp::Monitoring
                 : RunUnderWay(phase)          ? RunLamp::Recording
                                               : RunLamp::Finished);

    if (phase == RunPhase::Recording && entered) {
        ProgressBar1->setRange(0, state().RecordCount);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    } else if (!keepsView && phase != RunPhase::Recording && phase != RunPhase::Ending) {
        ProgressBar1->hide();
        ProgressBar1->setValue(0);
    }
    if (!keepsView && phase != RunPhase::Ending) {
        const bool clocks = phase == RunPhase::Recording || phase == RunPhase::Finished;
        StaticText1->setVisible(clocks);
        StaticText2->setVisible(clocks);
    }
    StartNowButton->setVisible(phase == RunPhase::WaitingForTrigger);
    if (phase == RunPhase::WaitingForTrigger)
        StartNowButton->raise();
    MarkerButton->setEnabled(phase == RunPhase::Recording);

    // STOP and SAVE, and which run button is held down. Ending leaves them as
    // the run had them until the tick that ends it; STOP's answer keeps STOP
    // enabled until then as well.
    switch (phase) {
    case RunPhase::NoPort:
    case RunPhase::Monitoring:
        SpeedButton4->setEnabled(false);
        SpeedButton5->setEnabled(false);
        if (phase == RunPhase::Monitoring)
            setRunButtonDown(SpeedButton6, true);
        setRunButtonDown(SpeedButton3, false);
        break;
    case RunPhase::WaitingForTrigger:
    case RunPhase::Recording:
        SpeedButton4->setEnabled(true);
        SpeedButton5->setEnabled(false);
        setRunButtonDown(SpeedButton3, true);
        // REC takes the parameters away; a tick after the run gives them back.
        for (UpDown* ud : {UpDown1, UpDown2, UpDown3, UpDown4})
            ud->setEnabled(false);
        break;
    case RunPhase::Ending:
        break;
    case RunPhase::SingleShot:
        SpeedButton5->setEnabled(false);
        break;
    case RunPhase::Finished:
        SpeedButton4->setEnabled(false);
        SpeedButton5->setEnabled(true);
        setRunButtonDown(SpeedButton3, false);
        setRunButtonDown(SpeedButton6, false);
        setRunButtonDown(SpeedButton5, false);
        break;
    }
}
