#pragma once
// One run without a window: the recorder drives the same engine as the
// window does (engine.h) on a QCoreApplication. It judges the settings as
// the window's controls and the trigger dialog would, opens the port, waits
// for the board's answer, presses REC, says the progress on standard error,
// and at the end of the run (or at stop(), as STOP) polls once more for the
// live record, writes the data file and the CSV export, and lets the run go,
// which files its journal among the kept runs. finished() gives the exit
// code. What it says comes from the engine's state and values, worded for
// the terminal (record_reasons.h); it never writes the calibration file and
// never replaces a file without --overwrite. All calls on the thread it was
// made on.

#include "engine.h"
#include "record_options.h"
#include "record_progress.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace lumetra {

class SerialLine;

struct RecorderSeams {
    // Called on the line thread when the port is opened.
    std::function<std::unique_ptr<SerialLine>()> makeSerialLine;
    // What is opened: "COM1" (through the line's COM table) or a device.
    QString portName;
    // The program's data folder; empty keeps no journal.
    QString journalFolder;
    // Standard error: each call is written as it stands.
    std::function<void(const QString&)> writeError;
    // Standard error is a terminal: the progress line is redrawn in place.
    bool terminal = false;
    // The decimal separator of the data file (the window's: the system's).
    QChar separator = QLatin1Char('.');
};

class Recorder : public QObject {
    Q_OBJECT
public:
    Recorder(RecordOptions options, RecorderSeams seams, QObject* parent = nullptr);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Judges the settings and opens the port; finished() follows, at once for
    // a setting the engine refuses.
    void start();
    // SIGINT, SIGTERM: the run ends as STOP ends it; what was taken is written.
    void stop();
    // SIGUSR1 or a line on standard input: a marker at the newest record
    // taken, with `text`; nothing before the first record.
    void mark(const QString& text);

    const Engine* engine() const { return engine_.get(); }

signals:
    // The run is over and its files written (or it never began): the exit code.
    void finished(int exitCode);

private:
    // Waiting: the board answers, and the run is to begin at options_.startAt.
    enum class Stage { Idle, Opening, Linking, Waiting, Running, Closing, Done };

    // The steps of start(): why the run cannot go on, or nothing.
    std::optional<QString> refuseFilesInTheWay() const;
    std::optional<QString> startEngine();
    std::optional<QString> applySettings();
    void onPortOpened();
    void onTicked(const TickReport& report);
    void onNotice();
    void onRecordsTaken(int taken);
    void onTriggered();
    void beginRun();
    // While the run waits for its start time: REC comes in time for the
    // first record to be taken at that moment.
    void watchStartTime();
    void beginRunAtStartTime();
    qint64 intervalMs() const;
    // The run begins at --start-at without a trigger: the engine's wait is
    // for that moment, not for a crossing.
    bool startsAtAMoment() const { return options_.startAt && !options_.trigger.on; }
    void showProgress();
    void showTriggerWait();
    RecordProgress progress() const;
    void beginClosing(bool stopped);
    void writeFiles();
    void finish(RecordExit code, const QString& message = QString());
    void say(const QString& line);
    void nameRun();  // --name and --note, once the run's journal has begun

    RecordOptions options_;
    RecorderSeams seams_;
    std::unique_ptr<Engine> engine_;
    QTimer tickTimer_;      // the window's display tick
    QTimer closingLimit_;   // the last poll is not waited for longer than this
    QTimer startTimer_;     // REC shortly before the start time
    QElapsedTimer runClock_;  // from the run's first record
    Stage stage_ = Stage::Idle;
    int unansweredPolls_ = 0;
    bool boardStartSaid_ = false;  // "restarts as its port opens", said once
    bool stoppedEarly_ = false;
    int tenthsShown_ = 0;
    bool lineDrawn_ = false;  // the terminal's progress line holds text
    QElapsedTimer waitLineClock_;  // since the trigger wait was last said
    QString waitLineSaid_;
    PortReason portReasonSaid_;  // the port's trouble as last said during the run
    QString keepNoticeSaid_;
    QString journalNoticeSaid_;  // the notice the journal's failure came with, once said
    QStringList written_;  // the files written, for the closing line
};

}  // namespace lumetra
