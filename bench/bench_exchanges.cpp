// How long the converter exchanges take on the real serial line against the
// simulated board: a monitor tick's exchanges (link test and live sample) with
// a board that answers, with one that does not, and on a port that failed to
// open, and the run-sample read of a capture step. Prints a table in ms.

#include "bench_support.h"
#include "exchanges.h"
#include "number_format.h"
#include "qt_serial_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

using namespace lumetra;
using namespace bench;

namespace {

// Times the serial exchanges in three set-ups, each in its own block of main: a board that
// answers, a board started with --no-reply, and a path where no board was started. Each block
// opens a new line, hands an exchange to Measure, reduces the durations with Summarise and prints
// them with PrintRow. LUMETRA_COM1 selects what COM1 leads to, so it is set before a line is
// opened. The expected figures are printed beside the measured ones, not checked against them.
constexpr int Repetitions = 50;

struct Figures {
    double mean = 0, p50 = 0, p99 = 0, max = 0;
};

// Sorts its own copy, so the caller's order is left alone. ms must hold at least one value: the
// mean divides by its size and back() needs an element.
Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto rank = [&](double p) {
        // Nearest rank as a zero-based index: for 50 values p50 gives ceil(25) - 1 = 24, the 25th
        // smallest, and p99 gives ceil(49.5) - 1 = 49, the largest. With 50 repetitions p99
        // therefore equals max.
        const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(ms.size()))) - 1;
        return ms[std::min(i, ms.size() - 1)];
    };
    Figures f;
    f.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    f.p50 = rank(0.50);
    f.p99 = rank(0.99);
    f.max = ms.back();
    return f;
}

std::vector<double> Measure(const std::function<void()>& exchange)
{
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int i = 0; i < Repetitions; ++i) {
        clock.start();
        exchange();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// Pads on the left but does not cut, so a text longer than width shifts the columns after it.
QString Cell(const QString& text, int width)
{
    return text.rightJustified(width);
}

void PrintRow(const QString& name, const QString& expected, const Figures& f)
{
    const QChar dot(u'.');
    out() << name.leftJustified(44) << Cell(expected, 10) << Cell(FormatFixed(f.mean, 2, dot), 9)
          << Cell(FormatFixed(f.p50, 2, dot), 9) << Cell(FormatFixed(f.p99, 2, dot), 9)
          << Cell(FormatFixed(f.max, 2, dot), 9) << Qt::endl;
    InfoRow(QStringLiteral("exchanges: %1 (mean)").arg(name), FormatFixed(f.mean, 2, dot) + QStringLiteral(" ms"),
            QStringLiteral("expected %1 ms").arg(expected));
}

// Nothing here checks whether the port opened; the settings and control lines are still requested,
// and the last case in main depends on getting past this point.
void OpenAsProgramDoes(QtSerialLine& line)
{
    line.open(QStringLiteral("COM1"));
    line.applySettings(LineSettings{});
    line.setDtr(true);
    line.setRts(true);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!HaveBoardProgram("bench_exchanges"))
        return 1;
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("board"));
    qputenv("LUMETRA_COM1", link.toLocal8Bit());

    const QStringList channels{QStringLiteral("--ch1"), QStringLiteral("sine:2000:100"),
                               QStringLiteral("--ch2"), QStringLiteral("ramp:3000"),
                               QStringLiteral("--ch3"), QStringLiteral("const:128"),
                               QStringLiteral("--ch4"), QStringLiteral("seq")};
    ModuleState state;
    ReplyBuffer reply{};
    // Builds the tick for a given line. The returned closure refers to line and state, so both
    // must outlive it.
    auto monitorTick = [&](QtSerialLine& line) {
        return [&] {
            TestLink(line);
            state.Samples[0] = ReadLiveSample(line);
        };
    };

    out() << "Exchange durations on the serial line, ms, " << Repetitions << " repetitions each" << Qt::endl;
    out() << QStringLiteral("exchange").leftJustified(44) << Cell(QStringLiteral("expected"), 10)
          << Cell(QStringLiteral("mean"), 9) << Cell(QStringLiteral("p50"), 9) << Cell(QStringLiteral("p99"), 9)
          << Cell(QStringLiteral("max"), 9) << Qt::endl;

    {
        // Declared before the line, so at the end of the block the line is destroyed first and
        // then the board, before the next block sets up another on the same path.
        BoardSim board(link);
        if (!board.start(channels)) {
            out() << "bench_exchanges: the simulated board did not start" << Qt::endl;
            return 1;
        }
        QtSerialLine line;
        OpenAsProgramDoes(line);
        int answered = 0;
        PrintRow(QStringLiteral("monitor tick, board answers"), QStringLiteral("~35"),
                 Summarise(Measure([&] {
                     // Same work as monitorTick, plus a count of answered link tests, which shows
                     // how many of the timed ticks really heard the board.
                     if (TestLink(line).answered)
                         ++answered;
                     state.Samples[0] = ReadLiveSample(line);
                 })));
        out() << "  (the board was heard in " << answered << " of " << Repetitions << " ticks)" << Qt::endl;

        PrintRow(QStringLiteral("run-sample read, board answers"), QStringLiteral("2.6-4.1"),
                 Summarise(Measure([&] { ReadRunSample(line, reply); })));
    }
    {
        BoardSim board(link);
        board.start(channels + QStringList{QStringLiteral("--no-reply")});
        QtSerialLine line;
        OpenAsProgramDoes(line);
        PrintRow(QStringLiteral("monitor tick, port open, no reply"), QStringLiteral("<=49"),
                 Summarise(Measure(monitorTick(line))));
        PrintRow(QStringLiteral("run-sample read, no reply"), QStringLiteral("~20"),
                 Summarise(Measure([&] { ReadRunSample(line, reply); })));
    }
    {
        QtSerialLine line;
        // The variable has to change before the open; otherwise COM1 would still lead to the path
        // the earlier boards used.
        qputenv("LUMETRA_COM1", dir.filePath(QStringLiteral("absent")).toLocal8Bit());
        OpenAsProgramDoes(line);
        PrintRow(QStringLiteral("monitor tick, port failed to open"), QStringLiteral("~26"),
                 Summarise(Measure(monitorTick(line))));
    }
    return 0;
}
