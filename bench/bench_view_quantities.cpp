// Calculated channels, XY, the tangent and the area in the run view, on a
// run of 32000 records: a calculated channel with a derivative and an
// integral computed (muparser and the bulk operations alone, then in the
// view until painted), the XY view's mouse move until the readout is painted
// and one zoom step of the wheel, and the tangent and the area after a
// cursor move until painted.

#include "bench_support.h"
#include "formula_channel.h"
#include "quantity_panel.h"
#include "run_quantities.h"
#include "run_view_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <qcustomplot.h>

#include <cmath>
#include <vector>

using namespace lumetra;

namespace {

constexpr double FormulaBudgetMs = 50.0;
constexpr double InteractionBudgetMs = 16.0;
const QString DerivativeFormula = QStringLiteral("ableitung(CH1) * 1000 + integral(CH2) / 10 + sqrt(abs(CH3))");

// 32000 records at 10 ms with converter noise: an I–U sweep on channels 1
// and 2 (a triangle, CH2 half of CH1), a decay on 3, a square wave on 4.
ViewedRun LongRun()
{
    ViewedRun run;
    run.plannedIntervalUs = 10000;
    QRandomGenerator random(2027);
    for (int i = 0; i < MaxRecordCount; ++i) {
        const double t = (i + 1) * 0.01;
        auto code = [&](double v) { return std::uint8_t(std::clamp(std::round(v + random.generateDouble() * 2 - 1), 1.0, 254.0)); };
        const double sweep = 250.0 * std::abs(std::fmod(t / 40.0, 2.0) - 1.0);
        run.records.push_back(SampleRecord{code(sweep), code(sweep / 2), code(20 + 200 * std::exp(-t / 60)),
                                           code((i / 3000) % 2 ? 200 : 40)});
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
    bench::out() << figure.leftJustified(66) << " median " << bench::Fixed(median, 2) << " ms   p95 "
                 << bench::Fixed(p95, 2) << " ms   max " << bench::Fixed(worst, 2) << " ms" << Qt::endl;
    bench::Row(figure + QStringLiteral(": p95"),
               bench::Fixed(p95, 2) + QStringLiteral(" ms (median ") + bench::Fixed(median, 2) + QStringLiteral(")"),
               QStringLiteral("<= ") + bench::Fixed(budget, 0) + QStringLiteral(" ms"), p95 <= budget);
}

void MoveTo(RunViewWindow& view, int x, int y)
{
    const QPoint p(x, y);
    QMouseEvent move(QEvent::MouseMove, p, view.plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.plot(), &move);
}

std::vector<double> MouseMoves(RunViewWindow& view, int count)
{
    const QRect area = view.plot()->axisRect()->rect();
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const int x = area.left() + 1 + (i * 37) % (area.width() - 2);
        const int y = area.top() + 1 + (i * 53) % (area.height() - 2);
        QElapsedTimer timer;
        timer.start();
        MoveTo(view, x, y);
        view.repaint();
        ms.push_back(Ms(timer));
    }
    return ms;
}

std::vector<double> ZoomSteps(RunViewWindow& view, int count)
{
    std::vector<double> ms;
    const QPoint centre = view.plot()->axisRect()->center();
    for (int i = 0; i < count; ++i) {
        const int delta = (i / 5) % 2 == 0 ? 120 : -120;
        QWheelEvent wheel(centre, view.plot()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(view.plot(), &wheel);
        view.repaint();
        ms.push_back(Ms(timer));
    }
    return ms;
}

}  // namespace

void runXY(RunViewWindow& view);

int main(int argc, char** argv)
{
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    const ViewedRun run = LongRun();

    // The formula alone: read by muparser, the derivative's local fits and the integral over the run.
    {
        const FormulaInputs inputs = FormulaInputsOf(RunQuantities{}, run, AxisSeconds(run, TimeAxis::Planned));
        std::vector<double> ms;
        for (int r = 0; r < 21; ++r) {
            QElapsedTimer timer;
            timer.start();
            const FormulaSeries s = EvaluateFormula(DerivativeFormula, inputs, 5);
            ms.push_back(Ms(timer));
            if (!s.problem.isNone())
                return 1;
        }
        Report(QStringLiteral("Calculated channel, 32000 records, derivative (5 points) + integral"), ms,
               FormulaBudgetMs);
        ms.clear();
        for (int r = 0; r < 11; ++r) {
            QElapsedTimer timer;
            timer.start();
            EvaluateFormula(QStringLiteral("ableitung(CH1)"), inputs, 51);
            ms.push_back(Ms(timer));
        }
        Report(QStringLiteral("Calculated channel, 32000 records, derivative over 51 points"), ms, FormulaBudgetMs);
    }

    RunViewWindow view(run, QLatin1Char(','));
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.resize(1200, 900);
    view.show();
    RunFor(200);
    view.repaint();
    // In the view: made, drawn on its axis and painted.
    {
        std::vector<double> ms;
        for (int r = 0; r < 5; ++r) {
            QElapsedTimer timer;
            timer.start();
            view.addCalculatedChannel({QStringLiteral("K%1").arg(r), QStringLiteral("V/s"), DerivativeFormula, 5}, {});
            view.repaint();
            ms.push_back(Ms(timer));
        }
        Report(QStringLiteral("Calculated channel, 32000 records, in the view until painted"), ms, FormulaBudgetMs);
    }

    // Tangent and area after a cursor move, with a fixed cursor at a quarter of the run.
    view.quantityPanel()->tangentBox()->setChecked(true);
    view.quantityPanel()->pointsBox()->setValue(21);
    view.quantityPanel()->areaBox()->setChecked(true);
    const QRect area = view.plot()->axisRect()->rect();
    QTest::mouseClick(view.plot(), Qt::LeftButton, {}, QPoint(area.left() + area.width() / 4, area.center().y()));
    MouseMoves(view, 20);
    Report(QStringLiteral("Time axis: mouse move with tangent and area until painted"), MouseMoves(view, 300),
           InteractionBudgetMs);
    view.quantityPanel()->tangentBox()->setChecked(false);
    view.quantityPanel()->areaBox()->setChecked(false);
    view.clearFixedCursor();

    // XY on a view of its own: CH2, CH3, CH4 and one calculated channel over CH1.
    RunViewWindow xy(run, QLatin1Char(','));
    xy.setAttribute(Qt::WA_DeleteOnClose, false);
    xy.resize(1200, 900);
    xy.show();
    RunFor(200);
    xy.addCalculatedChannel({QStringLiteral("I"), QStringLiteral("mA"), QStringLiteral("CH2 / 1000 * 1000"), 5}, {});
    runXY(xy);
    return 0;
}

void runXY(RunViewWindow& view)
{
    view.setXSeries(0);
    view.repaint();
    const QRect area = view.plot()->axisRect()->rect();
    bench::InfoRow(QStringLiteral("XY curves drawn"),
                   QString::number(view.xyCurves().size()) + QStringLiteral(" curves x 32000 records"));
    MouseMoves(view, 20);
    Report(QStringLiteral("XY, 32000 records: mouse move to painted readout"), MouseMoves(view, 300),
           InteractionBudgetMs);
    Report(QStringLiteral("XY, 32000 records: one zoom step"), ZoomSteps(view, 60), InteractionBudgetMs);
    view.quantityPanel()->seriesBox()->setCurrentIndex(1);
    view.quantityPanel()->tangentBox()->setChecked(true);
    view.quantityPanel()->areaBox()->setChecked(true);
    QTest::mouseClick(view.plot(), Qt::LeftButton, {}, QPoint(area.left() + area.width() / 4, area.center().y()));
    Report(QStringLiteral("XY, 32000 records: mouse move with tangent and area until painted"),
           MouseMoves(view, 300), InteractionBudgetMs);
}
