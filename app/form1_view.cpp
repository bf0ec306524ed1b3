// "Messung &ansehen…" and a double-click on the plot: the finished run in a
// view of its own (view/run_view_window.h).
#include "form1.h"

#include "run_view_window.h"

#include <QMenu>

using namespace lumetra;

void TForm1::buildRunViewEntry()
{
    ViewRunItem = new QAction(QStringLiteral("Messung &ansehen…"), this);
    ViewRunItem->setObjectName(QStringLiteral("ViewRunItem"));
    ViewRunItem->setEnabled(false);
    MenuItem1->insertAction(MenuItem5, ViewRunItem);
    connect(ViewRunItem, &QAction::triggered, this, &TForm1::ViewRunItemClick);
    connect(MenuItem1, &QMenu::aboutToShow, this, [this] { ViewRunItem->setEnabled(finishedRunOnScreen()); });
    connect(Image3, &PlotView::doubleClicked, this, &TForm1::Image3DblClick);
}

RunViewWindow* TForm1::runView() const
{
    return runView_.data();
}

bool TForm1::finishedRunOnScreen() const
{
    return shownRun_ != ShownRun::None && state_.RunActive && !state_.Recording && !state_.CaptureDone
           && state_.CurrentRun.count() > 0;
}

void TForm1::ViewRunItemClick()
{
    if (!finishedRunOnScreen())
        return;
    // One view at a time, always of the run on screen now.
    if (runView_)
        runView_->close();
    ViewSeams seams;
    seams.keptRuns = [this] { return keeper_->keptRuns(); };
    seams.openKept = [this](const QString& path) { return keeper_->openKept(path); };
    runView_ = new RunViewWindow(ViewedRunOf(state_.CurrentRun), sep_, seams, this);
    runView_->show();
}

void TForm1::Image3DblClick()
{
    ViewRunItemClick();
}
