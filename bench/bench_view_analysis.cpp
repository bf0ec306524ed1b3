// Fits and compared runs in the run view, on runs of 32000 records: each
// model fitted over the whole run (GSL alone, and in the view until the
// result and the curve are painted), then eight runs of 32000 records laid
// over each other with a difference trace: a mouse move until the readout
// of every run is painted (with and without a fixed cursor, whose difference
// statistics cover up to the whole run), and one zoom step of the wheel.

#include "bench_support.h"
#include "curve_fit.h"
#include "run_view_window.h"

#include <QApplication>
#include <QComboBox>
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

constexpr double FitBudgetMs = 200.0;
constexpr double InteractionBudgetMs = 16.0;
constexpr double Pi = 3.14159265358979323846;

// 32000 records at 10 ms with converter noise: channel 1 a ramp with a
// bend, channel 2 a decay (τ = 60 s), channel 3 twenty periods of a sine,
// channel 4 a slow square wave; a record without a whole reply now and then.
// `lift` moves channel 1 and 2 up by that many codes.
ViewedRun LongRun(quint32 seed, int lift = 0)
{
    ViewedRun run;
    run.plannedIntervalUs = 10000;
    QRandomGenerator random(seed);
    for (int i = 0; i < MaxRecordCount; ++i) {
        const double t = (i + 1) * 0.01;
        auto code = [&](double v) { return std::uint8_t(std::clamp(std::round(v + random.generateDouble() * 2 - 1), 1.0, 254.0)); };
        run.records.push_back(SampleRecord{code(20 + lift + 0.5 * t + 0.0005 * t * t),
                                           code(30 + lift + 200 * std::exp(-t / 60)),
                                           code(128 + 90 * std::sin(2 * Pi * t / 16 + 0.3)),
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

void MoveTo(RunViewWindow& view, int x)
{
    const QPoint p(x, view.plot()->axisRect()->center().y());
    QMouseEvent move(QEvent::MouseMove, p, view.plot()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.plot(), &move);
}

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

std::vector<double> ZoomSteps(RunViewWindow& view, int count)
{
    std::vector<double> ms;
    const QPoint centre = view.plot()->axisRect()->center();
    for (int i = 0; i < count; ++i) {
        // In five steps, out five steps: the whole run down to a few hundred records and back.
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

int main(int argc, char** argv)
{
    bench::UseOffscreenByDefault();
    QApplication app(argc, argv);
    const ViewedRun run = LongRun(2026);

    // GSL alone: each model over the 32000 points of its channel.
    const std::vector<double> keys = AxisSeconds(run, TimeAxis::Planned);
    const int channelOf[] = {0, 0, 0, 1, 2};
    for (FitModel model : FitModels) {
        const int channel = channelOf[int(model)];
        std::vector<double> t, y;
        for (int i = 0; i < run.count(); ++i) {
            if (run.whole[std::size_t(i)]) {
                t.push_back(keys[std::size_t(i)]);
                y.push_back(ChannelValue(run, i, channel));
            }
        }
        std::vector<double> ms;
        bool ok = true;
        for (int r = 0; r < 11; ++r) {
            QElapsedTimer timer;
            timer.start();
            const FitResult fit = FitCurve(model, t, y);
            ms.push_back(Ms(timer));
            ok = ok && fit.ok();
        }
        Report(QStringLiteral("Fit, 32000 points, GSL alone: ") + FitModelName(model) + (ok ? "" : " (FAILED)"), ms,
               FitBudgetMs);
    }

    // In the view: "&Neu berechnen" until the result and the curve are painted.
    {
        RunViewWindow view(run, QLatin1Char(','));
        view.setAttribute(Qt::WA_DeleteOnClose, false);
        view.resize(1200, 900);
        view.show();
        RunFor(200);
        view.openFit();
        auto* modelBox = view.findChild<QComboBox*>(QStringLiteral("FitModel"));
        auto* channelBox = view.findChild<QComboBox*>(QStringLiteral("FitChannel"));
        for (FitModel model : FitModels) {
            modelBox->setCurrentIndex(int(model));
            channelBox->setCurrentIndex(channelOf[int(model)]);
            std::vector<double> ms;
            for (int r = 0; r < 11; ++r) {
                QElapsedTimer timer;
                timer.start();
                view.fitNow();
                view.repaint();
                ms.push_back(Ms(timer));
            }
            ms.erase(ms.begin());  // the first one lays out the result's text
            Report(QStringLiteral("Fit, 32000 records, in the view until painted: ") + FitModelName(model)
                       + (view.fitResult().ok() ? "" : " (FAILED)"),
                   ms, FitBudgetMs);
        }
    }

    // Eight runs of 32000 records, the difference of channel 1 between two of them.
    RunViewWindow view(run, QLatin1Char(','));
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 1; i < MaxComparedRuns; ++i)
        view.addRun(LongRun(2026 + quint32(i), 3 * i));
    view.setRunOffset(3, 250);
    view.showDifference(0, 1, 0);
    view.resize(1200, 900);
    view.show();
    RunFor(200);
    view.repaint();
    bench::InfoRow(QStringLiteral("Runs compared, points drawn"),
                   QString::number(view.runCount()) + QStringLiteral(" runs x 4 channels x 32000 records"));

    MouseMoves(view, 20);  // warm-up
    Report(QStringLiteral("8 runs of 32000 records: mouse move to painted readout"), MouseMoves(view, 300),
           InteractionBudgetMs);
    const QPoint left(view.plot()->axisRect()->rect().left() + 1, view.plot()->axisRect()->center().y());
    QTest::mouseClick(view.plot(), Qt::LeftButton, {}, left);
    Report(QStringLiteral("8 runs of 32000 records: the same with a fixed cursor"), MouseMoves(view, 300),
           InteractionBudgetMs);
    view.clearFixedCursor();
    Report(QStringLiteral("8 runs of 32000 records: one zoom step"), ZoomSteps(view, 60), InteractionBudgetMs);
    return 0;
}
