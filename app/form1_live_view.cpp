// "L&ive-Ansicht" in "&Datei": the run view over the live readings, the last
// minutes of what the readouts showed at each display tick, in a window of
// its own that can be made as large as a projector's picture. The main
// window keeps its size.
#include "form1.h"

#include "run_view_window.h"

#include <QMenu>

using namespace lumetra;

namespace {

// What the live view shows while it follows, and the most readings it keeps.
constexpr double LiveSpanSeconds = 5 * 60;
constexpr int LiveReadingsKept = MaxRecordCount;

}  // namespace

void TForm1::buildLiveViewEntry()
{
    LiveViewItem = new QAction(tr("L&ive-Ansicht"), this);
    LiveViewItem->setObjectName(QStringLiteral("LiveViewItem"));
    LiveViewItem->setEnabled(false);
    LiveViewItem->setStatusTip(tr("Die Werte der letzten Minuten in einem eigenen, beliebig großen Fenster"));
    MenuItem1->insertAction(MenuItem5, LiveViewItem);
    connect(LiveViewItem, &QAction::triggered, this, &TForm1::LiveViewItemClick);
    // The readings come with the display tick, which runs once a port is chosen.
    connect(MenuItem1, &QMenu::aboutToShow, this, [this] { LiveViewItem->setEnabled(engine_->portChosen()); });
}

lumetra::RunViewWindow* TForm1::liveView() const
{
    return liveView_.data();
}

void TForm1::LiveViewItemClick()
{
    if (!engine_->portChosen())
        return;
    if (liveView_) {
        liveView_->raise();
        liveView_->activateWindow();
        return;
    }
    const qint64 tickUs = qint64(DisplayTickMs) * 1000;
    liveView_ = new RunViewWindow(LiveRun(tickUs, state().calibration.CalFactor, unit()), sep_, ViewSeams{}, this);
    liveView_->setObjectName(QStringLiteral("LiveView"));
    liveView_->followLiveReadings(LiveSpanSeconds, LiveReadingsKept);
    liveClock_.start();
    liveView_->show();
}

void TForm1::showLiveReading(const TickReport& report)
{
    if (liveView_)
        liveView_->takeLiveReading(report.shown, liveClock_.nsecsElapsed() / 1000, state().calibration.CalFactor, unit());
}
