#pragma once
// Shared pieces of the benchmarks: the simulated board as a child process,
// the main window on the real serial line, summaries of samples, and the
// result rows that bench/run.sh gathers into one table.
//
// A result row is one stdout line "@row<TAB>figure<TAB>value<TAB>reference<TAB>target<TAB>verdict";
// verdict is "ok", "MISSES", or "-" for a figure without a target.
// Like the simulated board, the benchmarks need a POSIX system.

#include "com_names.h"
#include "exchanges.h"
#include "form1.h"
#include "link_status.h"
#include "number_format.h"
#include "qt_serial_line.h"
#include "support/fake_prompts.h"
#include "support/monotonic_clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace bench {

inline QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

inline QString Fixed(double value, int decimals)
{
    return lumetra::FormatFixed(value, decimals, QLatin1Char('.'));
}

inline QString Signed(double value, int decimals)
{
    return (value >= 0.0 ? QStringLiteral("+") : QString()) + Fixed(value, decimals);
}

inline void Row(const QString& figure, const QString& value, const QString& target, bool ok,
                const QString& reference = QStringLiteral("-"))
{
    out() << "@row\t" << figure << '\t' << value << '\t' << reference << '\t' << target << '\t'
          << (ok ? "ok" : "MISSES") << Qt::endl;
}

// A figure shown for comparison only.
inline void InfoRow(const QString& figure, const QString& value, const QString& reference = QStringLiteral("-"))
{
    out() << "@row\t" << figure << '\t' << value << '\t' << reference << "\t-\t-" << Qt::endl;
}

// Nearest-rank percentile, p in [0, 1].
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

inline double Mean(const std::vector<double>& values)
{
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

inline QString BoardProgram()
{
    QString path = qEnvironmentVariable("LUMETRA_BOARDSIM");
#ifdef LUMETRA_BOARDSIM_PATH
    if (path.isEmpty())
        path = QStringLiteral(LUMETRA_BOARDSIM_PATH);
#endif
    return path;
}

// A simulated board linked at `link` for as long as the object lives.
class Board {
public:
    Board(const QString& link, const QStringList& args)
    {
        process_.setProgram(BoardProgram());
        process_.setArguments(QStringList{QStringLiteral("--link"), link} + args);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        ready_ = process_.waitForStarted(5000);
        while (ready_ && !process_.canReadLine())
            ready_ = process_.waitForReadyRead(5000);
        ready_ = ready_ && QFileInfo::exists(link);
    }
    ~Board() { stop(); }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    bool ready() const { return ready_; }
    qint64 pid() const { return process_.processId(); }
    // Ends the board; its log is complete afterwards.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

private:
    QProcess process_;
    bool ready_ = false;
};

// The times (CLOCK_MONOTONIC ns) at which a board's log saw `command`, within [fromNs, toNs].
inline std::vector<std::int64_t> LoggedCommands(const QString& logPath, int command, std::int64_t fromNs,
                                                std::int64_t toNs)
{
    std::vector<std::int64_t> times;
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return times;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        if (parts.size() != 2)
            continue;
        bool okTime = false;
        bool okByte = false;
        const qint64 ns = parts[0].toLongLong(&okTime);
        const int byte = parts[1].toInt(&okByte);
        if (okTime && okByte && byte == command && ns >= fromNs && ns <= toNs)
            times.push_back(ns);
    }
    return times;
}

// Runs the event loop as the program would (sleeping until something
// happens) until `done` holds or timeoutMs passes. Returns done().
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QTimer wake;  // only so that the condition is looked at even when nothing else happens
    wake.start(250);
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Runs the event loop for ms milliseconds, adding no wake-ups of its own.
inline void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Finishes every phrase at once, so that no speech engine runs.
class SilentSpeaker final : public lumetra::Speaker {
public:
    bool say(const QStringList& phrases) override
    {
        for (const QString& p : phrases)
            emit spoke(p);
        return true;
    }
    bool isBusy() const override { return false; }
};

// The main window, shown offscreen, on the real serial line with COM names
// mapped as the environment says, fake dialogs, and the given speaker. It
// lives in a temporary working folder (the calibration file is written there).
struct RealLineWindow {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    FakePrompts* prompts = nullptr;
    std::unique_ptr<TForm1> form;

    explicit RealLineWindow(std::unique_ptr<lumetra::Speaker> speaker)
    {
        QDir::setCurrent(folder.path());
        FormSeams seams;
        seams.makeSerialLine = [] { return std::make_unique<lumetra::QtSerialLine>(); };
        seams.systemPortNames = [] { return lumetra::AvailableComNames(); };
        seams.speaker = std::move(speaker);
        auto pr = std::make_unique<FakePrompts>();
        prompts = pr.get();
        seams.prompts = std::move(pr);
        seams.urlOpener = std::make_unique<FakeUrlOpener>();
        form = std::make_unique<TForm1>(std::move(seams));
        form->show();
    }
    ~RealLineWindow()
    {
        form.reset();
        QDir::setCurrent(previousFolder);
    }
    RealLineWindow(const RealLineWindow&) = delete;
    RealLineWindow& operator=(const RealLineWindow&) = delete;

    // Chooses COMn from the menu and waits for the link label to read " OK ".
    bool chooseAndWaitForLink(int n, int timeoutMs = 5000)
    {
        using Handler = void (TForm1::*)();
        static constexpr Handler choose[] = {&TForm1::MenuItem7Click,  &TForm1::MenuItem8Click,
                                             &TForm1::MenuItem9Click,  &TForm1::MenuItem10Click,
                                             &TForm1::MenuItem11Click, &TForm1::MenuItem12Click,
                                             &TForm1::MenuItem17Click, &TForm1::MenuItem18Click};
        (form.get()->*choose[n - 1])();
        return RunUntil([this] { return form->Label8->text() == lumetra::LinkOkText; }, timeoutMs);
    }
};

}  // namespace bench
