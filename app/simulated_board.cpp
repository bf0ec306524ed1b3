/*
 * Runs the simulator as a child process and learns its serial device from the first line it
 * prints. start() ends any earlier child, launches the program and waits for that line; on a
 * failed start or wait it records a reason, stops the child and returns an empty string. Both
 * start() and stop() block the calling thread while they wait.
 */
#include "simulated_board.h"

#include "outcome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SimulatedBoard)
};

const QString BoardSimName = QStringLiteral("lumetra-boardsim");
// Bounds each single wait, not the whole start or stop.
constexpr int StartBoundMs = 5000;

}  // namespace

QString FindBoardSimProgram()
{
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(BoardSimName));
    // Directories can count as executable too, hence the check for a file.
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(BoardSimName);
}

SimulatedBoard::~SimulatedBoard()
{
    // Gives the child a chance to end by itself before QProcess's destructor would kill it.
    stop();
}

QString SimulatedBoard::start(const QString& program)
{
    stop();
    why_.clear();
    process_.setProgram(program);
    // Channel 1 a slow sine, 2 a ramp, 3 steady mid-scale, 4 another sine.
    process_.setArguments({QStringLiteral("--ch1"), QStringLiteral("sine:4000:100:128"), QStringLiteral("--ch2"),
                           QStringLiteral("ramp:10000:0:255"), QStringLiteral("--ch3"), QStringLiteral("const:128"),
                           QStringLiteral("--ch4"), QStringLiteral("sine:7000:60:100")});
    // Error output goes to Lumetra's own, leaving standard output for the device line.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // Runs in the child before the program is loaded. The kernel ties this signal to the thread
    // that started the child, so that thread's end triggers it too.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    process_.start();
    if (!process_.waitForStarted(StartBoundMs)) {
        why_ = SystemReason(process_.errorString());
        stop();
        return QString();
    }
    // It prints its line's device once it is ready.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(StartBoundMs)) {
            // The wait also fails when the child exits, and running() tells the two cases apart.
            // The reason must be built before stop(), which changes the state and exit code it
            // reads.
            why_ = running() ? Texts::tr("sie hat binnen %1 s keine Leitung genannt").arg(StartBoundMs / 1000)
                             : Texts::tr("sie hat sich sofort beendet (Exit-Status %1)").arg(process_.exitCode());
            stop();
            return QString();
        }
    }
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
}

void SimulatedBoard::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(StartBoundMs)) {
        process_.kill();
        // After the kill, this wait lets QProcess notice the end, so a following start() finds it
        // not running.
        process_.waitForFinished(StartBoundMs);
    }
}

}  // namespace lumetra
