// The run view's table of the records on a run of 32000 records with
// markers: a step of the table's scroll bar (a page, then a jump to a random
// place) until the window is painted, a key down in the table (the cursor
// follows, the readout is painted), and a mouse move over the plot with the
// table open (the table scrolls to the record). Figures only; target 16 ms.

#include "bench_support.h"
#include "record_table_view.h"
#include "run_view_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <qcustomplot.h>

#include <cmath>
#include <vector>

using namespace lumetra;

namespace {

constexpr double BudgetMs = 16.0;

// Builds the run from fixed formulas without random noise, so repeated runs of the benchmark show
// the same records, gaps and markers.
ViewedRun LongRun()
{
    ViewedRun run;
    run.plannedIntervalUs = 10000;
    for (int i = 0; i < MaxRecordCount; ++i) {
        // The sine stays between 7 and 247, so the conversion to an 8-bit code cannot overflow.
        run.records.push_back(SampleRecord{std::uint8_t(127 + 120 * std::sin(i * 0.001)), std::uint8_t(i % 256),
                                           std::uint8_t((i / 400) % 2 ? 200 : 40), 7});
        // Record 0 and every 997th after it count as not whole, so the table also has incomplete
        // records to show.
        run.whole.push_back(i % 997 != 0);
        // Each measured time lies 150 µs after its planned one: record 0 is planned at 10000 µs
        // and measured at 10150.
        run.measuredUs.push_back((i + 1) * 10000 + 150);
    }
    // Marker positions count from 1, unlike the index above: 1, 251, 501 and so on up to 31751,
    // which makes 128 markers in 32000 records.
    for (int m = 1; m <= MaxRecordCount; m += 250)
        run.markers.push_back({m, QStringLiteral("Markierung %1").arg(m)});
    return run;
}

double Ms(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Needs at least one measurement, because the maximum is read through the iterator unchecked. Only
// the 95th percentile is held against the budget; median and maximum are just printed.
void Report(const QString& figure, std::vector<double> ms)
{
    const double median = bench::Percentile(ms, 0.5);
    const double p95 = bench::Percentile(ms, 0.95);
    const double worst = *std::max_element(ms.begin(), ms.end());
    bench::out() << figure.leftJustified(62) << " median " << bench::Fixed(median, 2) << " ms   p95 "
                 << bench::Fixed(p95, 2) << " ms   max " << bench::Fixed(worst, 2) << " ms" << Qt::endl;
    bench::Row(figure + QStringLiteral(": p95"),
               bench::Fixed(p95, 2) + QStringLiteral(" ms (median ") + bench::Fixed(median, 2) + QStringLiteral(")"),
               QStringLiteral("<= ") + bench::Fixed(BudgetMs, 0) + QStringLiteral(" ms"), p95 <= BudgetMs);
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    RunViewWindow view(LongRun(), QLatin1Char(','));
    // The view lives on the stack, so Qt must not delete it when it closes.
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.resize(1400, 900);
    view.show();
    view.showTable(true);
    // Layout and the first paint are done here, so that they do not count towards the first
    // measured step.
    QCoreApplication::processEvents();
    view.repaint();
    RecordTableView* table = view.recordTable();
    QScrollBar* bar = table->verticalScrollBar();

    std::vector<double> pages;
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer timer;
        timer.start();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // repaint() paints before it returns, whereas update() would only queue the paint and the
        // timer would miss it.
        view.repaint();
        pages.push_back(Ms(timer));
    }
    Report(QStringLiteral("Table, 32000 records: a page down until painted"), pages);

    QRandomGenerator random(2027);
    std::vector<double> jumps;
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer timer;
        timer.start();
        // bounded() excludes its upper limit, so the + 1 lets the jump reach the very end of the
        // bar.
        bar->setValue(random.bounded(bar->maximum() + 1));
        view.repaint();
        jumps.push_back(Ms(timer));
    }
    Report(QStringLiteral("Table, 32000 records: a jump of the scroll bar until painted"), jumps);

    table->setFocus();
    // Starting at 15000 leaves room for 300 steps down without meeting the last record.
    table->showRecord(15000);
    std::vector<double> keys;
    for (int i = 0; i < 300; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(table, Qt::Key_Down);
        view.repaint();
        keys.push_back(Ms(timer));
    }
    Report(QStringLiteral("Table, 32000 records: a key down, cursor and readout painted"), keys);

    const QRect area = view.plot()->axisRect()->rect();
    std::vector<double> moves;
    for (int i = 0; i < 300; ++i) {
        // Steps of 37 pixels wrap around inside the plot, one pixel clear of both edges. With a
        // width of 1002, step 27 lands at offset 999 and step 28 at 36. The width must exceed 2,
        // or the modulo has no valid divisor.
        const QPoint p(area.left() + 1 + (i * 37) % (area.width() - 2), area.center().y());
        QMouseEvent move(QEvent::MouseMove, p, view.plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(view.plot(), &move);
        view.repaint();
        moves.push_back(Ms(timer));
    }
    Report(QStringLiteral("Table, 32000 records: a mouse move, the table scrolled to it"), moves);
    return 0;
}
