// Start-up until the window is shown, offscreen, with the real seams:
//  - in this process: constructing the window and show() until its first paint;
//  - a whole process: this program started again as a child that does what
//    the program's main() does (application object, real seams, window, show)
//    and reports its first paint; timed from the start of the child;
//  - the program itself, unchanged: started in an empty folder and timed
//    until its main thread first waits in the event loop (read from
//    /proc/PID/syscall), which it reaches once the shown window is painted.
//
// Usage: bench_startup [--child]

#include "bench_support.h"
#include "com_seams.h"
#include "tts_speaker.h"

#include <QApplication>
#include <QElapsedTimer>

#include <unistd.h>

using namespace bench;

namespace {

constexpr double BudgetMs = 500.0;
constexpr int ProcessRepeats = 5;

// Notes the first paint of any widget.
class FirstPaint final : public QObject {
public:
    std::int64_t at = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (at < 0 && event->type() == QEvent::Paint)
            at = MonotonicNs();
        return false;
    }
};

FormSeams RealSeams()
{
    FormSeams seams;
    // As main() does: the COM table from the variables and the system's ports.
    UseComTable(seams, lumetra::ChooseComTable(lumetra::NamedComDevices()));
    // Only the engine that cannot hang without audio; no engine starts before something is said.
    seams.speaker = std::make_unique<lumetra::TtsSpeaker>(QStringList{QStringLiteral("flite")});
    seams.prompts = std::make_unique<lumetra::QtPrompts>();
    seams.urlOpener = std::make_unique<lumetra::DesktopUrlOpener>();
    return seams;
}

struct InProcess {
    double constructMs = 0;
    double showMs = 0;
    double paintMs = 0;
};

// Constructs and shows a window, and waits for its first paint.
InProcess ShowWindow()
{
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    InProcess r;
    const std::int64_t from = MonotonicNs();
    auto form = std::make_unique<TForm1>(RealSeams());
    r.constructMs = static_cast<double>(MonotonicNs() - from) / 1e6;
    form->show();
    r.showMs = static_cast<double>(MonotonicNs() - from) / 1e6;
    RunUntil([&paint] { return paint.at >= 0; }, 5000);
    r.paintMs = paint.at < 0 ? -1.0 : static_cast<double>(paint.at - from) / 1e6;
    qApp->removeEventFilter(&paint);
    return r;
}

// The child: main()'s steps, then report the first paint and leave at once.
int Child(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumetra"));
    FirstPaint paint;
    app.installEventFilter(&paint);
    TForm1 form(RealSeams());
    form.show();
    RunUntil([&paint] { return paint.at >= 0; }, 5000);
    out() << (paint.at >= 0 ? "shown" : "never shown") << Qt::endl;
    ::_exit(paint.at >= 0 ? 0 : 1);
}

QProcessEnvironment OffscreenEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Starts the child harness in an empty folder; ms until it reports the first paint, or -1.
double TimeChild(const QString& self)
{
    QTemporaryDir folder;
    QProcess child;
    child.setProgram(self);
    child.setArguments({QStringLiteral("--child")});
    child.setWorkingDirectory(folder.path());
    child.setProcessEnvironment(OffscreenEnvironment());
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start();
    while (!child.canReadLine())
        if (!child.waitForReadyRead(5000))
            return -1.0;
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    const bool shown = child.readLine().startsWith("shown");
    child.waitForFinished(5000);
    return shown ? ms : -1.0;
}

QString ProgramPath()
{
    QString path = qEnvironmentVariable("LUMETRA_PROGRAM");
#ifdef LUMETRA_PROGRAM_PATH
    if (path.isEmpty())
        path = QStringLiteral(LUMETRA_PROGRAM_PATH);
#endif
    return path;
}

// The system call the process's main thread is in ("7 ..." is poll), or empty.
QByteArray MainThreadSyscall(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.readAll();
}

// Starts the program in an empty folder; ms until its main thread first
// waits in poll (the event loop with nothing left to do), or -1.
double TimeProgram(const QString& program)
{
    QTemporaryDir folder;
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(folder.path());
    process.setProcessEnvironment(OffscreenEnvironment());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(5000))
        return -1.0;
    const qint64 pid = process.processId();
    double ms = -1.0;
    while (clock.elapsed() < 5000) {
        const QByteArray call = MainThreadSyscall(pid);
        if (call.startsWith("7 ") || call.startsWith("271 ")) {
            ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            break;
        }
        ::usleep(200);
    }
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    return ms;
}

QString Series(const std::vector<double>& ms)
{
    QStringList parts;
    for (double v : ms)
        parts << (v < 0 ? QStringLiteral("failed") : Fixed(v, 1));
    return parts.join(QStringLiteral(", "));
}

void ReportProcess(const QString& figure, const std::vector<double>& ms)
{
    const bool allOk = std::none_of(ms.begin(), ms.end(), [](double v) { return v < 0; });
    out() << "  " << figure << ", ms: " << Series(ms) << Qt::endl;
    if (!allOk) {
        Row(figure, QStringLiteral("failed"), QStringLiteral("<= 500 ms"), false);
        return;
    }
    const double worst = *std::max_element(ms.begin(), ms.end());
    Row(figure + QStringLiteral(" (median of %1)").arg(ms.size()),
        Fixed(Percentile(ms, 0.5), 1) + QStringLiteral(" ms (max ") + Fixed(worst, 1) + QStringLiteral(")"),
        QStringLiteral("<= 500 ms"), Percentile(ms, 0.5) <= BudgetMs);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return Child(argc, argv);

    const std::int64_t appFrom = MonotonicNs();
    QApplication app(argc, argv);
    const double appMs = static_cast<double>(MonotonicNs() - appFrom) / 1e6;

    out() << "Start-up until the window is shown (offscreen, real seams, empty working folder)" << Qt::endl;
    out() << "  application object: " << Fixed(appMs, 1) << " ms" << Qt::endl;
    InProcess first;
    InProcess again;
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        first = ShowWindow();
        again = ShowWindow();
        QDir::setCurrent(previous);
    }
    out() << "  first window in this process: constructed " << Fixed(first.constructMs, 1) << " ms, show() returned "
          << Fixed(first.showMs, 1) << " ms, first paint " << Fixed(first.paintMs, 1) << " ms" << Qt::endl;
    out() << "  second window: constructed " << Fixed(again.constructMs, 1) << " ms, first paint "
          << Fixed(again.paintMs, 1) << " ms" << Qt::endl;
    Row(QStringLiteral("start-up in process: construct + show until first paint"),
        first.paintMs < 0 ? QStringLiteral("never painted") : Fixed(first.paintMs, 1) + QStringLiteral(" ms"),
        QStringLiteral("<= 500 ms"), first.paintMs >= 0 && first.paintMs <= BudgetMs);

    std::vector<double> child;
    for (int i = 0; i < ProcessRepeats; ++i)
        child.push_back(TimeChild(QCoreApplication::applicationFilePath()));
    ReportProcess(QStringLiteral("start-up whole process (harness) until first paint"), child);

    const QString program = ProgramPath();
    if (program.isEmpty() || !QFileInfo::exists(program)) {
        out() << "  the program itself: not found (set LUMETRA_PROGRAM)" << Qt::endl;
        return 0;
    }
    std::vector<double> real;
    for (int i = 0; i < ProcessRepeats; ++i)
        real.push_back(TimeProgram(program));
    ReportProcess(QStringLiteral("start-up of lumetra until idle after show"), real);
    return 0;
}
