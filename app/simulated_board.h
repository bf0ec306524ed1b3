#pragma once
// The simulated board (lumetra-boardsim) as a child of the window, for trying
// Lumetra without a board: started when "&Simulation" is chosen, ended with
// the next port choice or the window. On Linux it also ends when Lumetra dies.

#include <QProcess>
#include <QString>

namespace lumetra {

// The installed simulated board: next to the running program first, then on
// PATH. Empty when there is none.
QString FindBoardSimProgram();

class SimulatedBoard {
public:
    SimulatedBoard() = default;
    ~SimulatedBoard();
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    // Ends a board still running, starts `program` with live signals on all
    // four channels and waits until it names its line. Returns that device;
    // empty when it did not start, and then why() says so.
    QString start(const QString& program);
    void stop();

    bool running() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }
    const QString& why() const { return why_; }

private:
    QProcess process_;
    QString why_;
};

}  // namespace lumetra
