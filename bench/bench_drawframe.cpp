// RepaintPlot with the stored traces of a full store (4 x 32000 segments), as
// at the end of the longest run. Prints the time per call against its budget.

#include "bench_support.h"
#include "plot.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace lumetra;

namespace {

// Times RepaintPlot on two made-up signals, one jumping at random between records and one mostly
// changing slowly. Main sets the record count once, then alternates a fill with a measurement on
// the same state and canvas, so each fill has to overwrite all four channels of every record. A
// measurement prints its figures and a row judged by the 95th percentile against the budget. The
// exit code is 0 whatever the verdict.
constexpr double BudgetMs = 20.0;
constexpr int Repeats = 60;

// The fixed seed gives the same noise on each run, so repeated runs time the same drawing.
// bounded(256) excludes 256, which keeps the values in 0 to 255.
void FillNoise(ModuleState& state)
{
    QRandomGenerator random(2024);
    for (auto& r : state.Samples) {
        r.Ch1 = static_cast<std::uint8_t>(random.bounded(256));
        r.Ch2 = static_cast<std::uint8_t>(random.bounded(256));
        r.Ch3 = static_cast<std::uint8_t>(random.bounded(256));
        r.Ch4 = static_cast<std::uint8_t>(random.bounded(256));
    }
}

void FillSlowSignals(ModuleState& state)
{
    for (std::size_t i = 0; i < state.Samples.size(); ++i) {
        const double t = static_cast<double>(i);
        auto& r = state.Samples[i];
        // The amplitudes keep the sum inside a byte before the cast cuts off the fraction: Ch1
        // stays within 7 to 247, Ch2 within 67 to 187.
        r.Ch1 = static_cast<std::uint8_t>(127 + 120 * std::sin(t * 0.001));
        r.Ch2 = static_cast<std::uint8_t>(127 + 60 * std::sin(t * 0.0037));
        // Integer division makes a square wave with 400 records a level: i = 399 gives 40, i = 400
        // gives 200, i = 800 gives 40 again.
        r.Ch3 = static_cast<std::uint8_t>((i / 400) % 2 ? 200 : 40);
        r.Ch4 = static_cast<std::uint8_t>(i % 256);
    }
}

void Measure(const QString& name, ModuleState& state, PlotCanvas& canvas)
{
    std::vector<double> ms;
    ms.reserve(Repeats);
    RepaintPlot(canvas, state, FinishedColour, true);  // warm-up: fonts, glyph cache
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        RepaintPlot(canvas, state, FinishedColour, true);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const double median = bench::Percentile(ms, 0.5);
    const double p95 = bench::Percentile(ms, 0.95);
    const double worst = *std::max_element(ms.begin(), ms.end());
    bench::out() << name.leftJustified(22) << " median " << bench::Fixed(median, 2) << " ms   p95 "
        << bench::Fixed(p95, 2) << " ms   max " << bench::Fixed(worst, 2)
        << " ms   budget " << bench::Fixed(BudgetMs, 0) << " ms: "
        << (p95 <= BudgetMs ? "within" : "OVER") << Qt::endl;
    // The target text and the 32000 in the name are literals, so a change to BudgetMs or
    // MaxRecordCount has to be carried over here by hand.
    bench::Row(QStringLiteral("RepaintPlot, 32000 records x 4, %1: p95").arg(name),
               bench::Fixed(p95, 2) + QStringLiteral(" ms (max ") + bench::Fixed(worst, 2) + QStringLiteral(")"),
               QStringLiteral("<= 20 ms"), p95 <= BudgetMs);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::UseOffscreenByDefault();
    QGuiApplication app(argc, argv);

    auto state = std::make_unique<ModuleState>();
    state->interval.RecordCount = MaxRecordCount;
    // No run on screen: the store's records over the record count, the same drawing.
    PlotCanvas canvas;

    bench::out() << "RepaintPlot with traces, " << MaxRecordCount << " records x 4 channels, " << Repeats
        << " calls each" << Qt::endl;
    FillNoise(*state);
    Measure(QStringLiteral("full-range noise"), *state, canvas);
    FillSlowSignals(*state);
    Measure(QStringLiteral("slow signals"), *state, canvas);
    return 0;
}
