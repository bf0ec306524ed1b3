// The window while it monitors, on the real serial line against the simulated
// board: how long one display tick takes, from Timer1Timer until its steps
// have run (the poll runs on the line thread in between), with a board that
// answers and with one that stays silent, and how much processor time the
// whole program uses while it monitors.
//
// LUMETRA_BENCH_CPU_SECONDS sets the monitoring time of the processor figure
// (default 60) for quick runs.

#include "bench_support.h"

#include <QApplication>
#include <QStringList>

#include <sys/resource.h>

using namespace bench;

namespace {

constexpr int Ticks = 30;

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ticks by hand, one every DisplayTickMs (333 ms) as the display tick's timer would, with the event loop running between.
std::vector<double> TimeTicks(WindowDriver ui)
{
    ui.stopTicking();
    std::vector<double> ms;
    for (int i = 0; i < Ticks; ++i) {
        const std::int64_t from = MonotonicNs();
        ui.tick();
        const std::int64_t to = MonotonicNs();
        ms.push_back(static_cast<double>(to - from) / 1e6);
        RunFor(std::max(1, DisplayTickMs - static_cast<int>((to - from) / 1000000)));
    }
    return ms;
}

void ReportTicks(const QString& name, const std::vector<double>& ms, double budgetMs, const QString& target)
{
    const double mean = Mean(ms);
    const double p99 = Percentile(ms, 0.99);
    out() << "  " << name << ": mean " << Fixed(mean, 2) << " ms, p50 " << Fixed(Percentile(ms, 0.5), 2)
          << " ms, p99 " << Fixed(p99, 2) << " ms, max " << Fixed(*std::max_element(ms.begin(), ms.end()), 2)
          << " ms over " << ms.size() << " ticks" << Qt::endl;
    Row(QStringLiteral("monitor tick, %1: mean").arg(name), Fixed(mean, 2) + QStringLiteral(" ms"), target,
        mean <= budgetMs);
    Row(QStringLiteral("monitor tick, %1: p99").arg(name), Fixed(p99, 2) + QStringLiteral(" ms"), target,
        p99 <= budgetMs);
}

}  // namespace

int main(int argc, char** argv)
{
    UseOffscreenByDefault();
    QApplication app(argc, argv);
    if (!HaveBoardProgram("bench_monitor"))
        return 1;
    bool secondsOk = false;
    int cpuSeconds = qEnvironmentVariableIntValue("LUMETRA_BENCH_CPU_SECONDS", &secondsOk);
    if (!secondsOk || cpuSeconds <= 0)
        cpuSeconds = 60;

    QTemporaryDir dir;
    const QString answering = dir.filePath(QStringLiteral("board"));
    const QString silent = dir.filePath(QStringLiteral("silent"));
    const QStringList channels{QStringLiteral("--ch1"), QStringLiteral("sine:2000:100:128"),
                               QStringLiteral("--ch2"), QStringLiteral("ramp:3000"),
                               QStringLiteral("--ch3"), QStringLiteral("const:128"),
                               QStringLiteral("--ch4"), QStringLiteral("seq")};
    BoardSim board(answering);
    BoardSim mute(silent);
    const bool boardReady = board.start(channels);
    const bool muteReady = mute.start(channels + QStringList{QStringLiteral("--no-reply")});
    if (!boardReady || !muteReady) {
        out() << "bench_monitor: the simulated boards did not start" << Qt::endl;
        return 1;
    }
    qputenv("LUMETRA_COM1", QFile::encodeName(answering));
    qputenv("LUMETRA_COM2", QFile::encodeName(silent));

    RealLineWindow window;
    window.make(std::make_unique<SilentSpeaker>());
    window.form->show();
    TForm1& form = *window.form;
    WindowDriver ui = window.ui();

    out() << "Monitor tick (Timer1Timer) on the real serial line, window shown offscreen" << Qt::endl;
    if (!window.chooseComAndWaitForLink(1)) {
        out() << "bench_monitor: the link did not come up" << Qt::endl;
        return 1;
    }
    // The exchanges alone take about 35 ms with an answering board and up to
    // 49 ms without one; the rest of the tick (drawing, texts) is allowed 5 ms.
    ReportTicks(QStringLiteral("board answers"), TimeTicks(ui), 40.0, QStringLiteral("<= 40 ms (35 + 5)"));

    ui.chooseCom(2);
    RunFor(1000);
    ReportTicks(QStringLiteral("no reply"), TimeTicks(ui), 54.0, QStringLiteral("<= 54 ms (49 + 5)"));

    // Processor time: the window monitors the answering board with its own display tick.
    if (!window.chooseComAndWaitForLink(1)) {
        out() << "bench_monitor: the link did not come back" << Qt::endl;
        return 1;
    }
    RunFor(1000);
    out() << "Processor use while monitoring for " << cpuSeconds << " s" << Qt::endl;
    int ticks = 0;
    const auto counter = ui.onTick(&form, [&ticks] { ++ticks; });
    const double cpuFrom = CpuSeconds();
    const std::int64_t wallFrom = MonotonicNs();
    RunFor(cpuSeconds * 1000);
    const double cpu = CpuSeconds() - cpuFrom;
    const double wall = static_cast<double>(MonotonicNs() - wallFrom) / 1e9;
    QObject::disconnect(counter);
    const double share = 100.0 * cpu / wall;
    out() << "  " << Fixed(cpu, 3) << " s of processor time (user + system, all threads) in " << Fixed(wall, 1)
          << " s, " << ticks << " ticks: " << Fixed(share, 2) << " % of one core" << Qt::endl;
    Row(QStringLiteral("processor use while monitoring %1 s").arg(cpuSeconds),
        Fixed(share, 2) + QStringLiteral(" % of a core"), QStringLiteral("<= 3 %"), share <= 3.0);
    return 0;
}
