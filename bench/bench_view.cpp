// The run view on a run of 32000 records: opening it (built, shown and first
// painted), the readout after a mouse move until it is painted (with and
// without a fixed cursor, whose statistics cover up to the whole run), and
// one zoom step of the mouse wheel until the plot is painted again.

#include "bench_support.h"
#include "run_view_window.h"
#include "run_values.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QWheelEvent>

#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace lumetra;

namespace {

constexpr double InteractionBudgetMs = 16.0;
constexpr double OpenBudgetMs = 300.0;

// Slow signals with noise on top, a record without a whole reply now and then.
ViewedRun LongRun()
{
    ViewedRun run;
    run.plannedIntervalUs = 10000;
    QRandomGenerator random(2026);
    for (int i = 0; i < MaxRecordCount; ++i) {
        const double t = i;
        auto noisy = [&](double v) { return std::uint8_t(std::clamp(v + random.bounded(9) - 4, 0.0, 255.0)); };
        run.records.push_back(SampleRecord{noisy(127 + 120 * std::sin(t * 0.001)), noisy(127 + 60 * std::sin(t * 0.0037)),
                                           noisy((i / 400) % 2 ? 200 : 40), std::uint8_t(i % 256)});
        run.whole.push_back(i % 997 != 0);
    }
    return run;
}

double Ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(const QString& figure, std::vector<double> ms, double budget)
{
    const double median = bench::Percentile(ms, 0.5);
    const double p95 = bench::Percentile(ms, 0.95);
    const double worst = *std::max_element(ms.begin(), ms.end());
    bench::out() << figure.leftJustified(58) << " median " << bench::Fixed(median, 2) << " ms   p95 "
                 << bench::Fixed(p95, 2) << " ms   max " << bench::Fixed(worst, 2) << " ms" << Qt::endl;
    bench::Row(figure + QStringLiteral(": p95"),
               bench::Fixed(p95, 2) + QStringLiteral(" ms (median ") + bench::Fixed(median, 2) + QStringLiteral(")"),
               QStringLiteral("<= ") + bench::Fixed(budget, 0) + QStringLiteral(" ms"), p95 <= budget);
}

void MoveTo(RunViewWindow& view, int x)
{
    const QPoint p(x, view.plot()->axisRect()->center().y());
    QMouseEvent move(QEvent::MouseMove, p, view.plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.plot(), &move);
}

// Mouse moves across the plot, each until the window has painted it.
std::vector<double> MouseMoves(RunViewWindow& view, int count)
{
    const QRect area = view.plot()->axisRect()->rect();
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const int x = area.left() + 1 + (i * 37) % (area.width() - 2);
        QElapsedTimer timer;
        timer.start();
        MoveTo(view, x);
        view.repaint();
        ms.push_back(Ms(timer));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    const ViewedRun run = LongRun();

    std::vector<double> open;
    for (int i = 0; i < 12; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<RunViewWindow>(run, QLatin1Char(','));
        view->show();
        view->repaint();
        open.push_back(Ms(timer));
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->close();
        QCoreApplication::processEvents();
    }
    open.erase(open.begin());  // the first one loads fonts and the plotting library
    Report(QStringLiteral("Run view, 32000 records: opening"), open, OpenBudgetMs);

    RunViewWindow view(run, QLatin1Char(','));
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.show();
    RunFor(200);
    view.repaint();

    MouseMoves(view, 20);  // warm-up
    Report(QStringLiteral("Run view, 32000 records: mouse move to painted readout"), MouseMoves(view, 300),
           InteractionBudgetMs);

    // A fixed cursor at the far left: every move computes statistics over up to the whole run.
    const QPoint left(view.plot()->axisRect()->rect().left() + 1, view.plot()->axisRect()->center().y());
    QTest::mouseClick(view.plot(), Qt::LeftButton, {}, left);
    Report(QStringLiteral("Run view, 32000 records: the same with a fixed cursor"), MouseMoves(view, 300),
           InteractionBudgetMs);
    view.clearFixedCursor();

    std::vector<double> zoom;
    const QPoint centre = view.plot()->axisRect()->center();
    for (int i = 0; i < 60; ++i) {
        // In five steps, out five steps: the whole run down to a few hundred records and back.
        const int delta = (i / 5) % 2 == 0 ? 120 : -120;
        QWheelEvent wheel(centre, view.plot()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(view.plot(), &wheel);
        view.repaint();
        zoom.push_back(Ms(timer));
    }
    Report(QStringLiteral("Run view, 32000 records: one zoom step"), zoom, InteractionBudgetMs);
    return 0;
}
