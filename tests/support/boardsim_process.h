#pragma once
// The simulated board ($LUMETRA_BOARDSIM) as a child process, linked at a fixed
// path so that it can be stopped ("unplugged") and started again there.
// Optionally it logs every command byte it receives, which tells a test how
// many replies the board gave and when.

#include "monotonic_clock.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

struct LoggedCommand {
    qint64 ns = 0;  // CLOCK_MONOTONIC
    int byte = 0;
    bool dropped = false;  // lost while the board was stopped (--stopped-keeps)
};

class BoardSim {
public:
    explicit BoardSim(QString link, QString logFile = QString())
        : link_(std::move(link)), log_(std::move(logFile))
    {
    }
    ~BoardSim() { stop(); }
    BoardSim(const BoardSim&) = delete;
    BoardSim& operator=(const BoardSim&) = delete;

    static QString program() { return qEnvironmentVariable("LUMETRA_BOARDSIM"); }
    // Another board program that takes the same --link and --log (the emulated board).
    void setProgram(const QString& program) { program_ = program; }
    static bool available() { return !program().isEmpty(); }

    // Starts the board and waits until it is ready (it prints the slave's path).
    bool start(const QStringList& args)
    {
        stop();
        QStringList all{QStringLiteral("--link"), link_};
        if (!log_.isEmpty())
            all << QStringLiteral("--log") << log_;
        process_.setProgram(program_.isEmpty() ? program() : program_);
        process_.setArguments(all + args);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
        // A test that crashes or times out takes its board with it.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        process_.start();
        if (!process_.waitForStarted(5000))
            return false;
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(5000))
                return false;
        }
        slave_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return QFileInfo::exists(link_);
    }

    // Ends the board as SIGTERM does: it closes the line and removes its link.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Pulls the plug: SIGKILL, the line vanishes and so does its link, as an
    // adapter's device node and its /dev/serial/by-id link go with it. The
    // link goes first: left dangling, it could lead to a pseudo-terminal
    // number that a board of a test running beside this one has taken since,
    // and whoever opens it again would talk to that board.
    void kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        QFile::remove(link_);
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool running() const { return process_.state() != QProcess::NotRunning; }
    bool waitForExit(int ms) { return process_.waitForFinished(ms); }
    qint64 pid() const { return process_.processId(); }

    const QString& link() const { return link_; }
    const QString& slave() const { return slave_; }
    const QString& logFile() const { return log_; }

    // Every command byte logged so far, oldest first.
    QList<LoggedCommand> commands() const
    {
        QList<LoggedCommand> out;
        QFile file(log_);
        if (log_.isEmpty() || !file.open(QIODevice::ReadOnly))
            return out;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            const bool dropped = parts.size() == 3 && parts[2] == "dropped";
            if (parts.size() != 2 && !dropped)
                continue;  // the last line may still be half written
            bool okNs = false;
            bool okByte = false;
            LoggedCommand c;
            c.ns = parts[0].toLongLong(&okNs);
            c.byte = parts[1].toInt(&okByte);
            c.dropped = dropped;
            if (okNs && okByte)
                out << c;
        }
        return out;
    }

    // How many of the logged commands were `byte`.
    int count(int byte) const
    {
        int n = 0;
        for (const LoggedCommand& c : commands())
            n += c.byte == byte ? 1 : 0;
        return n;
    }

private:
    QString link_;
    QString log_;
    QString slave_;
    QString program_;
    QProcess process_;
};
