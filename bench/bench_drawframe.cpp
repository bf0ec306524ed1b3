// DrawFrame with the stored traces of a full store (4 x 32000 segments), as
// at the end of the longest run. Prints the time per call against its budget.

#include "plot.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace lumetra;

namespace {

constexpr double BudgetMs = 20.0;
constexpr int Repeats = 60;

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
        r.Ch1 = static_cast<std::uint8_t>(127 + 120 * std::sin(t * 0.001));
        r.Ch2 = static_cast<std::uint8_t>(127 + 60 * std::sin(t * 0.0037));
        r.Ch3 = static_cast<std::uint8_t>((i / 400) % 2 ? 200 : 40);
        r.Ch4 = static_cast<std::uint8_t>(i % 256);
    }
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
    return v[k];
}

void Measure(QTextStream& out, const QString& name, ModuleState& state, PlotCanvas& canvas)
{
    std::vector<double> ms;
    ms.reserve(Repeats);
    DrawFrame(canvas, state, FinishedColour, true);  // warm-up: fonts, glyph cache
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        DrawFrame(canvas, state, FinishedColour, true);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    const double median = Percentile(ms, 0.5);
    const double p95 = Percentile(ms, 0.95);
    const double worst = *std::max_element(ms.begin(), ms.end());
    out << name.leftJustified(22) << " median " << QString::number(median, 'f', 2) << " ms   p95 "
        << QString::number(p95, 'f', 2) << " ms   max " << QString::number(worst, 'f', 2)
        << " ms   budget " << QString::number(BudgetMs, 'f', 0) << " ms: "
        << (p95 <= BudgetMs ? "within" : "OVER") << Qt::endl;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    auto state = std::make_unique<ModuleState>();
    state->RecordCount = MaxRecordCount;
    state->RunAxisCount = MaxRecordCount;
    state->RunLength = MaxRecordCount;
    PlotCanvas canvas;

    out << "DrawFrame with traces, " << MaxRecordCount << " records x 4 channels, " << Repeats
        << " calls each" << Qt::endl;
    FillNoise(*state);
    Measure(out, QStringLiteral("full-range noise"), *state, canvas);
    FillSlowSignals(*state);
    Measure(out, QStringLiteral("slow signals"), *state, canvas);
    return 0;
}
