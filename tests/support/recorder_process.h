#pragma once
// "lumetra record" as a child process of a test: the real program
// ($LUMETRA_PROGRAM) in an environment without any display (no DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM), in a working folder and with a data
// folder ($XDG_DATA_HOME) of the test's own. And what such a run left in the
// simulated board's command log.

#include "boardsim_process.h"

#include <QByteArray>
#include <QChar>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// The system environment without a display, with `dataHome` as XDG_DATA_HOME.
QProcessEnvironment HeadlessEnvironment(const QString& dataHome);

struct RecorderOutcome {
    bool finished = false;  // within the time given
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;
};

class RecorderProcess {
public:
    RecorderProcess(const QString& workFolder, const QString& dataHome);
    ~RecorderProcess();
    RecorderProcess(const RecorderProcess&) = delete;
    RecorderProcess& operator=(const RecorderProcess&) = delete;

    static QString program() { return qEnvironmentVariable("LUMETRA_PROGRAM"); }

    // "lumetra record" with `options`; false when it did not start.
    bool start(const QStringList& options);
    // Runs the event loop until standard error holds `text`.
    bool waitForError(const QString& text, int ms);
    // Runs the event loop until the program ended.
    RecorderOutcome wait(int ms);
    // Sends the program a signal (SIGINT, SIGTERM, SIGUSR1, SIGKILL).
    void signal(int signalNumber);
    // Writes `bytes` to the program's standard input.
    void writeInput(const QByteArray& bytes);
    // What standard error holds so far.
    QString errorSoFar();

    // The folder the kept runs are filed in.
    QString keptRunsFolder() const;

private:
    QString dataHome_;
    QProcess process_;
    QString err_;
};

// Starts "lumetra record" with `options` and waits for its end.
RecorderOutcome RecordHeadless(const QString& workFolder, const QString& dataHome, const QStringList& options,
                               int ms = 60000);

// A run in a board log: the sample commands between the poll before REC and
// the poll after the run, the longest run of sample commands in the log.
struct BoardRun {
    qsizetype first = 0;       // index in the log of the run's first command
    int commands = 0;          // the run's sample commands
    qint64 firstReading = 0;   // the reading the board gave the first of them
    qint64 longestGapNs = 0;   // between two of its commands, one after the other
    qsizetype longestGapBefore = 0;  // the command (1-based in the run) after that gap
};
std::optional<BoardRun> LongestRunInLog(const QList<LoggedCommand>& log);

// The data file of a run on a board playing PredictableSignals, checked line
// by line against the board's log: the header with the run's count, interval
// and factor, each record the reply to its own command, record 0 the reply
// to the sample command after the run (the poll before saving). Empty when
// it holds; else the first line that does not.
QString FileHoldsBoardRun(const QByteArray& file, const BoardRun& run, const QList<LoggedCommand>& log, int intervalMs,
                          double factor, QChar sep);

// What the recorder printed, line by line, without the last line's end.
QStringList OutputLines(const QString& text);

// The progress lines of a run of `count` records as standard error shows
// them when it is no terminal: "10 %: 30 of 300 records, 00:00:01 elapsed,
// 00:00:02 left, 0 marked", counting up by tenths, at most ten, each count
// within its tenth, the last 100 % with every record. Empty when they hold;
// else what is wrong.
QString TenthLinesProblem(const QStringList& lines, int count, int marked = 0);

// `text` matches `pattern` whole (QRegularExpression syntax).
bool MatchesWhole(const QString& text, const QString& pattern);
