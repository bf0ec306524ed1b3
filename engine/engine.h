#pragma once
// Lumetra's engine, without a widget: it owns the working state (the sample
// store, the run, the interval, the calibration, the alarms, the link), the
// run phase and the kept runs, and it alone writes them; everyone else reads
// through state() and the other const accessors. The serial line belongs to
// the line thread (line_worker.h): the engine asks it and takes its answers
// as values, so whoever drives the engine never waits on the port.
//
// The window asks and shows; the engine says what changed through its
// signals. All calls on the thread the engine was made on.

#include "alarm_checks.h"
#include "calibration_file.h"
#include "alarm_display.h"
#include "announcer.h"
#include "duration.h"
#include "line_values.h"
#include "module_state.h"
#include "outcome.h"
#include "port_reason.h"
#include "run_keeper.h"
#include "run_phase.h"
#include "speech_reporter.h"
#include "trigger_setting.h"
#include "units.h"

#include <QObject>
#include <QThread>

#include <chrono>

#include <functional>
#include <optional>
#include <memory>

namespace lumetra {

class LineWorker;
class Speaker;

// The period of the display tick that drives tick() (the window's Timer1).
constexpr int DisplayTickMs = 333;
// An Arduino's bootloader holds the firmware back for up to about two
// seconds after a reset: the polls of the first three seconds may find none.
constexpr int BoardStartPolls = 9;

struct EngineSeams {
    // Called on the line thread at each port choice.
    std::function<std::unique_ptr<SerialLine>()> makeSerialLine;
    // Where the run journal lives; empty keeps none.
    QString journalFolder;
    // run.journal, or a journal slot of its own (the recorder without a window).
    RunKeeper::Seat journalSeat = RunKeeper::Seat::Main;
    Speaker* speaker = nullptr;
    // The line gets a thread of its own. Without it (tests on a scripted
    // line) every exchange runs at once on the engine's thread.
    bool lineThread = true;
    // The decimal separator of numbers shown and written.
    QChar separator = QLatin1Char('.');
    // Until a port is chosen the notice line says to choose one (the window).
    bool sayChoosePort = false;
};

// What one display tick did, in its order, for the window to show.
struct TickReport {
    bool polled = false;  // the link test ran: link, notice
    QString linkCaption;  // " OK " or " ? "
    bool linkVisible = true;
    bool singleShotBoard = false;
    int progress = -1;           // the run's progress bar, or -1
    bool monitorStep = false;    // the live trace steps on to monitorX
    int monitorX = 0;
    SampleRecord live;           // the live record it draws
    bool recordingStep = false;  // the run's newest record gets its stroke; the clocks move
    SampleRecord shown;          // what the readouts show
    bool endOfRun = false;       // the run ended: the finished run on screen
    bool topOfRange = false;     // a reading at the top of the range
    bool alarmLatched = false;   // the repetition timer is to run
    // The interval and record-count up-downs work again: no run recorded as
    // the tick began. REC takes them away; the tick that ends a run still
    // finds it recording, so they come back with the tick after it.
    bool parametersFree = false;
    // STOP shows released: every tick lets it up, so a STOP holds it down one
    // tick at most.
    bool stopReleased = false;
};

class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(EngineSeams seams, QObject* parent = nullptr);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Reads
    const ModuleState& state() const { return state_; }
    // Where the run stands; set at each transition, phaseChanged() says it.
    RunPhase phase() const { return phase_; }
    Unit unit() const { return unit_; }
    QChar decimalSeparator() const { return sep_; }
    const RunKeeper& keeper() const { return *keeper_; }
    const Announcer& announcer() const { return announcer_; }
    ShownRun shownRun() const { return shownRun_; }
    const QString& shownRunFile() const { return shownRunFile_; }
    // Changes whenever another run comes on screen (REC, a run opened, MONITOR):
    // a view of the run on screen sees by it whether it still is that run.
    quint64 shownRunSerial() const { return shownRunSerial_; }
    bool portChosen() const { return !state_.PortClosed; }
    // The latest link test found no board (" ? ").
    bool linkMissing() const { return linkMissing_; }
    // ... in the first seconds after opening the port of a board that
    // restarts when its port is opened (usb_board.h): it may still be starting.
    bool boardStarting() const { return boardStarting_; }
    // What the notice line says (notice_line.h): the port's problem or that
    // no board answers, why REC started nothing, the trigger, the keeper's.
    QString notice() const;
    // What the window shows now, for its status line (shown_run_text.h).
    QString shownRunText() const;
    // The HI/LO limits in force, as channel 1's readout shows values
    // (empty while the alarms are off), and whether the shown reading is
    // beyond them now.
    QString alarmLimits() const { return AlarmLimitsText(state_.alarms, unit_, sep_); }
    QString alarmLimitsDescription() const { return AlarmLimitsDescription(state_.alarms, unit_, sep_); }
    AlarmMarks alarmMarks() const { return CurrentAlarmMarks(state_.alarms, state_.calibration, shownRecord().Ch1); }
    // The port's part of it alone (why it did not open, the adapter's delay).
    const QString& portNotice() const { return portNotice_; }
    // The same as a value, for a client that words it in its own terms.
    const PortReason& portReason() const { return portReason_; }
    // What the run keeper could not do, as the notice line says it (empty
    // while all is well).
    const QString& keepNotice() const { return keepNotice_; }
    // Where the latest run filed among the kept runs lies now (empty until one was).
    const QString& lastFiledRun() const { return lastFiledRun_; }
    // The latest word from the line: the chosen port is open.
    bool lineOpen() const { return lineOpen_; }
    bool captureTimerRunning() const;
    // The record the line's capture step is taking now, -1 outside one. Any
    // thread: for tests and figures that lay the exchanges beside a run.
    int recordBeingTaken() const;
    // A finished run is on screen, with records.
    bool finishedRunOnScreen() const;
    // The record the readouts show now.
    const SampleRecord& shownRecord() const;
    // The trigger REC waits for ("Aus": REC starts at once).
    const TriggerSetting& trigger() const { return trigger_; }
    bool waitingForTrigger() const { return waitingForTrigger_; }

    // Start-up: the demonstration contents, the keeper, the calibration file.
    // Returns why the calibration file could not be used (empty when it could).
    // With MissingCalibration::LeaveAbsent the file is only read, never written.
    QString start(const QString& calibrationFile, MissingCalibration missing = MissingCalibration::Create);
    // How start() found the calibration file, as a value (empty before start()).
    const std::optional<CalibrationLoad>& calibrationLoad() const { return calibrationLoad_; }

    // The port
    // Closes the line, then opens `portName`; `problem` is said in the notice
    // until the port works (a simulated board that did not start).
    void choosePort(const QString& portName, const QString& problem = QString());
    void closePort();

    // The display tick. Asks the line thread for its poll where one is due and
    // runs its later steps when the answer comes; ticked() then says what it did.
    void tick();

    // Runs
    // What REC did. Ignored: a run records already. NoInterval: all interval
    // parts are 0; nothing changes. LinkMissing and TriggerRefused: nothing
    // starts, though REC got past the interval (the window shows the red lamp
    // alone). LetGoFirst: only with LetGo::AskFirst, the run on screen is to be
    // let go first (letGoQuestion()); nothing changed.
    enum class RecOutcome { Ignored, NoInterval, LinkMissing, LetGoFirst, TriggerRefused, Started, WaitingForTrigger };
    // Whether REC and the single shot may let the run on screen go as they
    // begin. AskFirst: they answer LetGoFirst while letGoQuestion() asks
    // something, and come again with Granted once the user let it go.
    enum class LetGo { AskFirst, Granted };
    // A run that begins at a given moment: its first record is the sample
    // taken then, on the capture clock, and until then it waits as for a
    // trigger (STOP leaves no run). REC must come at least one interval and
    // a little before it. Not together with a trigger of its own.
    struct StartAt {
        std::chrono::steady_clock::time_point firstRecord;
        QString description;  // the moment in words, as the run notes it
    };
    // REC. The window asks before an unsaved run kept only in memory goes.
    RecOutcome rec(qint64 nowMsUtc, const std::optional<StartAt>& at = std::nullopt, LetGo letGo = LetGo::Granted);
    // One capture step for `period` (a scripted line's tests stand in for the timer).
    void CaptureSample(std::int64_t period);
    // What STOP did. NotRecording: nothing. NoRun: the run waited for its
    // trigger and ends with no run, back to the live display. Stopped: the
    // run ended with what it holds; the next tick ends it on screen (until
    // then STOP stays enabled, as the run's own end leaves it).
    enum class StopOutcome { NotRecording, NoRun, Stopped };
    StopOutcome stop();
    // "Jetzt starten": the run waiting for its trigger starts with its next sample.
    void startNow();
    // The single shot; singleShotDone() when the burst is in. Refused while a
    // run records, a burst is under way or no port is chosen; LetGoFirst as
    // for REC.
    enum class ShotOutcome { Refused, LetGoFirst, Started };
    ShotOutcome singleShot(qint64 nowMsUtc, LetGo letGo = LetGo::Granted);
    // MONITOR
    void monitor();
    // SAVE of the run on screen to `fileName`; progress gets record numbers.
    Outcome save(const QString& fileName, const std::function<void(int)>& progress = {});
    void saveCancelled();
    // The run view changed what the shown run's channels stand for: the run
    // keeps it, and so does its journal (the own run's, or the kept run's).
    void keepQuantities(const QByteArray& quantities);
    // What the channels of each run begun from now on stand for (a setup's
    // names, units and calculated channels, quantities_bytes.h); empty: nothing.
    void setQuantitiesForRuns(const QByteArray& quantities) { quantitiesForRuns_ = quantities; }
    const QByteArray& quantitiesForRuns() const { return quantitiesForRuns_; }

    // Parameters
    IntervalView setMinutes(int position);
    IntervalView setSeconds(int position);
    IntervalView setMilliseconds(int position);
    QString setRecordCount(int position);  // returns the duration text
    QString plannedDuration();
    void setUnit(Unit unit);
    void stepCalibration(int position);
    Outcome saveCalibration(const QString& calibrationFile) const;

    // The trigger for the next REC; says why a setting cannot be used (and
    // keeps the one in force then).
    std::optional<QString> setTrigger(const TriggerSetting& setting);
    // What a setting is judged against now.
    TriggerContext triggerContext() const;

    // Alarms and speech
    void setThreshold(AlarmSide side, double volts);
    void clearAlarms();
    void repeatAlarms();
    // "Sprachausgabe CH1"; switched on, a failure of speech is said again.
    void setSpeakValue(bool on);
    bool speakValue() const { return speakValue_; }

    // What opening a setup set and could not set, said in the notice line
    // until the next run begins or the next setup is opened.
    void setSetupNotice(const QString& text);

    // Kept runs and files
    QList<KeptRun> keptRuns() const { return keeper_->keptRuns(); }
    // Shows a kept run; the window asked before the run on screen went.
    Outcome openKept(const QString& journalPath);
    // Shows a run read from a data file.
    void putDataFileRunOnScreen(Run run, const QString& fileName);
    // The run shown and its file, when it can be deleted.
    QString deletableShownRun() const;
    Outcome deleteKept(const QString& path) { return keeper_->deleteKept(path); }
    // Deletes the run on screen from the kept runs; once it is gone the live
    // display returns, as after MONITOR. Fails, and changes nothing, while no
    // kept run is shown or its file will not go.
    Outcome deleteShownRun();
    // Before SAVE writes `fileName` (its dialog already asked about
    // replacing a file): the question when that file holds another kept run,
    // which then counts as unsaved; empty when it holds none. `leftOver`: the
    // run saved is the one an earlier start left in the journal.
    QString replaceQuestion(const QString& fileName, bool leftOver = false) const;
    // The kept runs whose file still holds them, checked byte for byte.
    QList<KeptRun> savedKeptRuns() const { return keeper_->savedKeptRuns(); }
    Outcome deleteSavedKept() { return keeper_->deleteSavedKept(); }
    // Before the run on screen goes: a run never saved that lives in memory
    // alone is lost if it goes. Empty when it may go without a question.
    QString letGoQuestion() const;
    // The left-over run of an earlier start: filed, saved or forgotten.
    void fileLeftOver();
    Outcome forgetLeftOver();
    Outcome setLeftOverAside();
    // Notes that the left-over run was saved, as `saved` says.
    void leftOverSaved(const SavedFile& saved);
    // Closing: the run stays in the journal with the live record SAVE would write now.
    void closing();

    // Names and markers (engine_notes.cpp). The run on screen (or being
    // taken) can be named while there is one; its label and markers go into
    // its journal at once (a data file's run keeps them in memory only).
    bool canLabelShownRun() const;
    Outcome labelShownRun(const RunLabel& label);
    // While a run records: a marker at the newest record the engine holds
    // (the line may be taking a later one). The marker's record, or nothing
    // before the first record.
    std::optional<int> markNewestRecord(const QString& text = QString());
    // Sets or replaces the marker at its record (1..count()) of the run on
    // screen; removes the one at `record`.
    Outcome setMarker(const RunMarker& marker);
    Outcome removeMarker(int record);

signals:
    // A display tick's steps, in their order.
    void ticked(const lumetra::TickReport& report);
    // The port was chosen and tried.
    void portOpened();
    // The run's last record was taken.
    void runComplete();
    // The single shot's burst is in: the run is on screen.
    void singleShotDone();
    // The trigger came: the run's records begin (the clocks count from here).
    void triggered();
    // Records of the run came in: it holds `taken` records now.
    void recordsTaken(int taken);
    void noticeChanged(const QString& text);
    // The status line's text changed.
    void shownRunChanged(const QString& text);
    // The run on screen was named or its markers changed.
    void runNotesChanged();
    // A threshold was set or the alarms cleared, or the unit changed: the limits shown.
    void alarmsChanged();
    void phaseChanged(lumetra::RunPhase phase);
    void linkAnnounced(const QString& phrase);

private:
    // Every change of the phase goes through here.
    void enterPhase(RunPhase phase);
    // The live display's phase (MONITOR, STOP before the trigger, a run deleted).
    RunPhase livePhase() const;
    void closeLine();
    // REC's steps: why it starts nothing (with its notice), the run waiting
    // for its moment or its trigger, the run handed to the line thread.
    std::optional<RecOutcome> refuseRec(LetGo letGo);
    void waitForMoment(const StartAt& at, qint64 intervalMs, RunSetup& setup);
    void waitForTrigger(qint64 intervalMs, RunSetup& setup);
    void handRunToLine(RunSetup setup);
    void onSpeechFailed(const QString& reason);
    void onSpoke();
    void continueTick(const PollReport* poll);
    void onOpened(const OpenReport& report);
    void onPolled(const PollReport& report);
    void onRecords(const RecordBatch& batch);
    void onShot(const ShotReport& report);
    void notePortState(const OpenReport& line, int replyDelayMs);
    // Says the notice and the status line again where they changed.
    void refreshNotice();
    void refreshShownRun();
    void setKeepNotice(const QString& text);
    void setTriggerNotice(const QString& text);
    QString waitingText() const;
    // The notice's trigger part: what REC waits for, or how it went.
    void refreshTriggerNotice();
    void onTriggerCame(const RecordBatch& batch);
    void noteFiling(const Outcome& filed);
    void noteJournalWrites();
    void fileAwayOwnRun();
    void journalRunBegun();
    void followSettings();
    void putRunOnScreen(Run run, ShownRun source, const QString& file);
    void setShownRun(ShownRun source, const QString& file);
    // Runs `call` on the line thread (at once without one).
    void ask(std::function<void(LineWorker&)> call);

    EngineSeams seams_;
    QChar sep_;
    // The engine's state: written here and by the subsystem functions the
    // engine calls, read by everyone through state().
    ModuleState state_;
    Unit unit_ = Unit::Volt;
    bool speakValue_ = false;
    bool linkMissing_ = false;
    bool boardStarting_ = false;
    int startPollsLeft_ = 0;  // polls after the opening in which the board may still be starting
    bool lineOpen_ = false;
    RunPhase phase_ = RunPhase::NoPort;
    ShownRun shownRun_ = ShownRun::None;
    QString shownRunFile_;
    QByteArray quantitiesForRuns_;
    quint64 shownRunSerial_ = 0;
    QString portNotice_;
    PortReason portReason_;
    std::optional<CalibrationLoad> calibrationLoad_;
    QString lastFiledRun_;
    QString portProblem_;
    QString keepNotice_;
    QString speechNotice_;  // speech failed: said once, until a phrase is spoken
    SpeechFailureReporter speechFailures_;
    bool portEverChosen_ = false;
    QString triggerNotice_;
    QString setupNotice_;
    QString refusal_;       // why REC started nothing; said until a board answers or a port is chosen
    QString linkDevice_;    // the device behind the port, as the latest poll found it
    bool shotWithoutBoard_ = false;  // the single shot under way began while no board answered
    QString noticeSaid_;    // the notice as last said
    QString shownRunSaid_;  // the status line as last said
    QString triggerOutcome_;  // said until the next REC: refused, stopped before it, fewer records before it
    TriggerSetting trigger_;
    bool waitingForTrigger_ = false;
    QString waitingForMoment_;  // while the run waits for its start moment: the moment in words
    SampleRecord latestWaiting_;  // the latest sample while the trigger waits
    SampleRecord waitingShown_;   // the one the last display tick showed (readouts and notice)
    Announcer announcer_;
    std::unique_ptr<RunKeeper> keeper_;
    quint64 runGeneration_ = 0;
    // The run STOP ended, while it is on screen: a step already under way
    // when STOP came may still bring its record.
    quint64 stoppedGeneration_ = 0;
    bool pollOutstanding_ = false;
    bool shotOutstanding_ = false;
    QThread lineThread_;
    LineWorker* line_ = nullptr;  // lives on lineThread_ (or here without one)
};

}  // namespace lumetra

Q_DECLARE_METATYPE(lumetra::TickReport)
