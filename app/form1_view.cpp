// "Messung &ansehen…" and a double-click on the plot: the run on screen in a
// view of its own (view/run_view_window.h). A run still being taken opens
// too: the view then grows with it at each display tick, from the records
// the engine already holds on this thread.
#include "form1.h"

#include "run_view_window.h"

#include <QMenu>

using namespace lumetra;

void TForm1::buildRunViewEntry()
{
    ViewRunItem = new QAction(tr("Messung &ansehen…"), this);
    ViewRunItem->setObjectName(QStringLiteral("ViewRunItem"));
    ViewRunItem->setEnabled(false);
    MenuItem1->insertAction(MenuItem5, ViewRunItem);
    connect(ViewRunItem, &QAction::triggered, this, &TForm1::ViewRunItemClick);
    connect(MenuItem1, &QMenu::aboutToShow, this, [this] { ViewRunItem->setEnabled(runToView()); });
    connect(Image3, &PlotView::doubleClicked, this, &TForm1::Image3DblClick);
    buildLiveViewEntry();
}

RunViewWindow* TForm1::runView() const
{
    return runView_.data();
}

bool TForm1::runToView() const
{
    return engine_->finishedRunOnScreen() || runBeingTaken();
}

bool TForm1::runBeingTaken() const
{
    const RunPhase phase = engine_->phase();
    return (phase == RunPhase::Recording || phase == RunPhase::Ending) && engine_->shownRun() == ShownRun::Own;
}

void TForm1::ViewRunItemClick()
{
    if (!runToView())
        return;
    // One view at a time, always of the run on screen now.
    if (runView_)
        runView_->close();
    ViewSeams seams;
    seams.keptRuns = [this] { return engine_->keptRuns(); };
    seams.openKept = [this](const QString& path) { return engine_->keeper().openKept(path); };
    addNoteSeams(seams);
    seams.keepQuantities = [this](const QByteArray& quantities) { engine_->keepQuantities(quantities); };
    runView_ = new RunViewWindow(ViewedRunOf(state().CurrentRun), sep_, seams, this);
    presetViewChoices(*runView_);
    viewedRunSerial_ = engine_->shownRunSerial();
    if (runBeingTaken())
        runView_->followRun();
    runView_->show();
}

void TForm1::Image3DblClick()
{
    ViewRunItemClick();
}

void TForm1::showTickInViews(const TickReport& report)
{
    // The run the view shows is still the one on screen: it takes what came
    // since, the records of a late step after STOP included.
    if (runView_ && runView_->follows() == RunViewWindow::Follows::Run
        && engine_->shownRunSerial() == viewedRunSerial_)
        runView_->takeGrownRun(state().CurrentRun);
    showLiveReading(report);
}
