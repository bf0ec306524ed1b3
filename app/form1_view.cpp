// "Messung &ansehen…" and a double-click on the plot: the finished run in a
// view of its own (view/run_view_window.h).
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
    connect(MenuItem1, &QMenu::aboutToShow, this, [this] { ViewRunItem->setEnabled(engine_->finishedRunOnScreen()); });
    connect(Image3, &PlotView::doubleClicked, this, &TForm1::Image3DblClick);
}

RunViewWindow* TForm1::runView() const
{
    return runView_.data();
}

void TForm1::ViewRunItemClick()
{
    if (!engine_->finishedRunOnScreen())
        return;
    // One view at a time, always of the run on screen now.
    if (runView_)
        runView_->close();
    ViewSeams seams;
    seams.keptRuns = [this] { return engine_->keptRuns(); };
    seams.openKept = [this](const QString& path) { return engine_->keeper().openKept(path); };
    seams.keepQuantities = [this](const QByteArray& quantities) { engine_->keepQuantities(quantities); };
    runView_ = new RunViewWindow(ViewedRunOf(state().CurrentRun), sep_, seams, this);
    runView_->show();
}

void TForm1::Image3DblClick()
{
    ViewRunItemClick();
}
