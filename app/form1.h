#pragma once
// The main window. It owns the controls, the module state and the seams, and
// its handlers are glue: they call the subsystem logic and show the result.

#include "alarm_checks.h"
#include "announcer.h"
#include "capture_timer.h"
#include "duration.h"
#include "module_state.h"
#include "plot.h"
#include "prompts.h"
#include "reply_delay.h"
#include "run_keeper.h"
#include "simulated_board.h"
#include "speaker.h"
#include "speech_reporter.h"
#include "units.h"
#include "viewed_run.h"
#include "widgets.h"

#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lumetra {
class RunViewWindow;
class SerialLine;
}

// What the window talks to; main() passes the real ones, tests pass fakes.
// makeSerialLine, systemPortNames, speaker, prompts and urlOpener are
// required: TForm1 throws std::invalid_argument naming the first one missing.
struct FormSeams {
    std::function<std::unique_ptr<lumetra::SerialLine>()> makeSerialLine;
    // The COM names whose device is there now; asked at start and each time
    // the COM menu opens.
    std::function<QStringList()> systemPortNames;
    // COMn's hint at index n-1 (what the item opens), asked right after
    // systemPortNames; may be left unset (no hints).
    std::function<std::array<QString, 8>()> comHints;
    // The simulated board's program that "&Simulation" starts (main passes
    // FindBoardSimProgram()); empty leaves the item disabled.
    QString boardSimProgram;
    std::unique_ptr<lumetra::Speaker> speaker;
    std::unique_ptr<lumetra::Prompts> prompts;
    std::unique_ptr<lumetra::UrlOpener> urlOpener;
    // Where the run journal lives (main passes RunJournalFolder()). Empty keeps
    // no journal: runs live in memory until saved, and no earlier run is
    // offered. For windows that must leave the user's journal alone.
    QString journalFolder;
};

// The capture request posted by the capture timer's thread.
constexpr QEvent::Type WM_CAPTURESAMPLE = QEvent::Type(1026);

// The display tick's period (Timer1).
constexpr int DisplayTickMs = 333;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Throws std::invalid_argument, before anything is built, when a required seam is missing.
    explicit TForm1(FormSeams seams, QWidget* parent = nullptr);
    ~TForm1() override;

    const lumetra::ModuleState& state() const { return state_; }
    const lumetra::PlotCanvas& plot() const { return canvas_; }
    const lumetra::Announcer& announcer() const { return announcer_; }
    QChar decimalSeparator() const { return sep_; }
    lumetra::Unit unit() const;
    bool captureTimerRunning() const { return captureTimer_.isRunning(); }
    const lumetra::RunKeeper& runKeeper() const { return *keeper_; }
    const lumetra::SimulatedBoard& simulatedBoard() const { return simulation_; }
    // The run view opened last, while it is open.
    lumetra::RunViewWindow* runView() const;

    // Handlers, named after their control and event.
    void FormCreate();
    void MenuItem7Click();
    void MenuItem8Click();
    void MenuItem9Click();
    void MenuItem10Click();
    void MenuItem11Click();
    void MenuItem12Click();
    void MenuItem17Click();
    void MenuItem18Click();
    void SimulationClick();
    void MenuItem22Click();
    void Image2Click();
    void MenuItem16Click();  // "Cal&ibrate" (MenuItem23): shows the calibration box
    void UpDown5Click();
    void Button5Click();
    void MenuItem19Click();
    void MenuItem20Click();
    void MenuItem21Click();
    void MenuItem24Click();
    void Label10Click();
    void MenuItem5Click();
    void MenuItem26Click();
    void MenuItem27Click();
    void MenuItem28Click();
    void Label11Click();
    void Timer2Timer();
    void MenuItem30Click();
    void MenuItem31Click();
    void MenuItem32Click();
    void UpDown1Click();
    void UpDown2Click();
    void UpDown3Click();
    void UpDown4Click();
    void Timer1Timer();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton1Click();
    void SpeedButton6Click();
    // SAVE: SpeedButton5 runs it, as does the (always disabled) menu item
    // "Schreibe Messdaten" whose name it carries.
    void MenuItem13Click();
    void ViewRunItemClick();  // "Messung &ansehen…"
    void Image3DblClick();
    // "&Letzte Messungen" and "Messdaten ö&ffnen…" in "&Datei".
    void FileMenuShow();        // "&Datei" opens: what is available while no run records
    void RecentRunsMenuShow();  // fills the menu as it opens
    void OpenKeptRun(const QString& journalPath);
    void DeleteShownRunClick();
    void DeleteSavedRunsClick();
    void OpenDataFileClick();

    // Module routines
    void SelectPort();
    void DrawFrame(const QColor& backgroundColour, bool drawTraces);
    void ShowDuration();
    void CaptureSample(std::int64_t period);  // one capture step for that period of the run

protected:
    bool event(QEvent* event) override;  // FormMessageHook
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool FormMessageHook(QEvent* event);
    void buildWindow();
    void buildMenus();
    void buildRunPanel();
    void buildParameterBox();
    void buildCalibrationBox();
    void chooseComPort(int n);
    void refreshPortList();
    void closeCurrentPort();
    void setRunButtonDown(QPushButton* button, bool down);
    void applyIntervalView(const lumetra::IntervalView& view);
    void refreshPlot();
    void reportError(const QString& text);
    void onSpeakerFailed(const QString& reason);
    void announceLink(const QString& phrase);
    void setThreshold(bool hi);
    // Starts the capture timer; returns its origin (period k is due k periods after it).
    std::chrono::steady_clock::time_point startCapture(int periodMs);
    void stopCapture();
    // The steps of the display tick (Timer1Timer), in their order.
    void enableParameterControls();
    void pollBoard();
    void watchReplyDelay();
    void showPortNotice();
    void monitorTraceStep();
    void recordingTraceStep();
    void showRunClocks();
    void showReadouts(const lumetra::SampleRecord& record);
    void endOfRunSteps();
    void lightTopOfRangeLamp();
    void checkAlarms(const lumetra::SampleRecord& record);
    void showRecordsWithoutReply();
    void showCalibrationProblem();
    QString askDataFileName();
    void offerUnsavedRun();
    bool saveUnsavedRun(const lumetra::JournalReading& reading);
    void journalRunBegun();
    void showJournalWriteError();
    // Deletes the journal of a run not kept; a failure is shown.
    void forgetJournal();
    void buildRunViewEntry();
    bool finishedRunOnScreen() const;
    // Where the run on screen came from, for SAVE and the kept-runs menu.
    enum class ShownRun { None, Own, Kept, DataFile };
    void showFinishedRun(lumetra::Run run, ShownRun source, const QString& file);
    void letGoOfShownRun();
    void fileAwayOwnRun();  // the window's own run leaves the screen, still kept
    // Before the window's own run leaves the screen: a run kept only in
    // memory and never saved is not let go without a question. False when
    // the user keeps it (the action does not go on).
    bool mayLetGoOfShownRun();
    // SAVE's write of the run on screen to `fileName`; false (said) when it failed.
    bool saveShownRun(const QString& fileName);
    // What the keeper could not do, in the notice line until it is mended.
    void showKeepNotice(const QString& text);
    void noteFiling(const lumetra::Written& filed);
    void followSettings();  // the factor or unit changed

    // The window's own state, with who writes it.
    lumetra::ModuleState state_;  // through the subsystems' functions (module_state.h)
    lumetra::PlotCanvas canvas_;  // drawn on by display/plot.h's functions alone
    FormSeams seams_;             // at construction
    lumetra::Announcer announcer_;  // all speech goes through it; after seams_, which owns the speaker
    QChar sep_;                     // FormCreate
    lumetra::CaptureTimer captureTimer_;          // startCapture, stopCapture
    std::atomic<quint64> captureGeneration_{0};   // startCapture, stopCapture
    lumetra::SpeechFailureReporter speechFailures_;  // the speaker's signals
    QString calibrationProblem_;  // FormCreate; showCalibrationProblem clears it
    lumetra::ReplyDelayWatch replyDelay_;  // written by the display tick and the port choice
    lumetra::SimulatedBoard simulation_;     // runs while "&Simulation" is the port; by the port choice and closing
    QString portProblem_;                    // a port choice that found nothing to open; by the port choice
    QString portNotice_;                     // the port's part of the notice line; showPortNotice
    QString keepNotice_;                     // the run keeper's part of the notice line; showKeepNotice
    std::unique_ptr<lumetra::RunKeeper> keeper_;  // made by FormCreate; told of each run step by the run handlers
    bool offered_ = false;  // the unsaved-run question had its turn at the first show; showEvent
    QPointer<lumetra::RunViewWindow> runView_;  // ViewRunItemClick
    // The run on screen and its kept journal or data file, written together by
    // journalRunBegun, showFinishedRun and letGoOfShownRun.
    ShownRun shownRun_ = ShownRun::None;
    QString shownRunFile_;

public:
    // Controls, named as on the form; the comment gives the caption (quoted)
    // or the role, and for a control that is clicked, its handler.
    QWidget* central = nullptr;          // the client area, 942 x 541
    QFrame* SeparatorLine = nullptr;     // between the left-hand controls and the readouts
    QLabel* Label1 = nullptr;            // "-,-- V": readout of channel 1, white on black
    QLabel* Label2 = nullptr;            // "-,-- V": readout of channel 2, red
    QLabel* Label4 = nullptr;            // "-,-- V": readout of channel 3, blue
    QLabel* Label5 = nullptr;            // "-,-- V": readout of channel 4, green
    QLabel* Label3 = nullptr;            // "Verfügbare Ports: ...", until a port is chosen
    lumetra::PlotView* Image3 = nullptr;       // the plot; double-click: Image3DblClick
    lumetra::EventLabel* Image1 = nullptr;     // picture of an operator at a Morse key, with the booklet hint
    lumetra::EventLabel* Label10 = nullptr;    // " zum  Ostrel ": Label10Click
    lumetra::EventLabel* Image2 = nullptr;     // diagram of the minimal circuit; mouse over: Image2Click
    QLabel* StaticText2 = nullptr;       // "00:00:00": time left of the run, maroon
    QLabel* StaticText1 = nullptr;       // "00:00:00": time since REC, green
    QProgressBar* ProgressBar1 = nullptr;  // progress of a run, and of SAVE
    QLabel* PortNotice = nullptr;  // why the chosen port does not work; hidden while nothing is wrong
    QFrame* Panel1 = nullptr;            // the run panel
    QGroupBox* GroupBox1 = nullptr;      // "MESSINTERVALL,  DATENSÄTZE": the parameter box
    QGroupBox* GroupBox2 = nullptr;      // "Caibrate": the calibration box

    QPushButton* SpeedButton3 = nullptr;  // "&REC": SpeedButton3Click
    QPushButton* SpeedButton4 = nullptr;  // "&STOP": SpeedButton4Click
    QPushButton* SpeedButton5 = nullptr;  // "S&AVE": MenuItem13Click
    QPushButton* SpeedButton6 = nullptr;  // "M&ONITOR": SpeedButton6Click
    QLabel* Label7 = nullptr;             // "INTERFACE"
    QLabel* Label8 = nullptr;             // link status: " --- ", " -- ", " OK ", " ? "
    lumetra::EventLabel* Label11 = nullptr;  // "OVERRANGE": resets the top-of-range lamp, Label11Click
    QLabel* Image4 = nullptr;             // yellow lamp: monitoring
    QLabel* Image5 = nullptr;             // red lamp: a run records
    QLabel* Image6 = nullptr;             // green lamp: the run ended
    QLabel* Image7 = nullptr;             // magenta lamp: a reading reached the top of the range
    QCheckBox* CheckBox1 = nullptr;       // "Sprachausgabe CH1": speak channel 1's value

    QLabel* StaticText4 = nullptr;        // "00": minutes of the interval
    lumetra::UpDown* UpDown3 = nullptr;   // minutes: UpDown3Click
    QLabel* StaticText3 = nullptr;        // "00": seconds of the interval
    lumetra::UpDown* UpDown1 = nullptr;   // seconds: UpDown1Click
    QLabel* StaticText6 = nullptr;        // "000": milliseconds of the interval
    lumetra::UpDown* UpDown2 = nullptr;   // milliseconds: UpDown2Click
    QLabel* StaticText5 = nullptr;        // "  MINUTEN       SEKUNDEN       MILLISEKUNDEN "
    QLabel* StaticText7 = nullptr;        // "MESSDAUER: 00:00:00": planned duration
    QLabel* StaticText8 = nullptr;        // "4000": record count
    lumetra::UpDown* UpDown4 = nullptr;   // record count: UpDown4Click
    QPushButton* SpeedButton1 = nullptr;  // single-shot glyph, hint "Single shot  chan 1  1000 samples, 1 s":
                                          // SpeedButton1Click
    QLabel* StaticText9 = nullptr;        // "DATENSÄTZE"

    lumetra::UpDown* UpDown5 = nullptr;   // calibration factor: UpDown5Click
    QPushButton* Button5 = nullptr;       // "ok": saves the factor, Button5Click

    QTimer* Timer1 = nullptr;             // the display tick, 333 ms: Timer1Timer
    QTimer* Timer2 = nullptr;             // alarm repetition, 15 s: Timer2Timer

    QMenu* MenuItem1 = nullptr;           // "&Datei"
    QAction* MenuItem13 = nullptr;        // "Schreibe Messdaten", always disabled: MenuItem13Click
    QAction* ViewRunItem = nullptr;       // "Messung &ansehen…": ViewRunItemClick
    QAction* MenuItem5 = nullptr;         // "&Quit": MenuItem5Click
    QMenu* RecentRunsMenu = nullptr;      // "&Letzte Messungen"
    QAction* OpenDataFileItem = nullptr;  // "Messdaten ö&ffnen…": OpenDataFileClick
    QMenu* MenuItem6 = nullptr;           // "&COM-Port"
    std::array<QAction*, 8> ComItems{};   // "COM&1".."COM&8": MenuItem7..12, 17, 18 and their Click
    QAction* MenuItemSimulation = nullptr;  // "&Simulation": the simulated board, SimulationClick
    QMenu* MenuItem14 = nullptr;          // "&Interface"
    QAction* MenuItem22 = nullptr;        // "Minimal C&ircuit": MenuItem22Click
    QAction* MenuItem23 = nullptr;        // "Cal&ibrate": MenuItem16Click
    QMenu* MenuItem25 = nullptr;          // "&Alarm"
    QAction* MenuItem26 = nullptr;        // "Set &HI": MenuItem26Click
    QAction* MenuItem27 = nullptr;        // "Set &LO": MenuItem27Click
    QAction* MenuItem28 = nullptr;        // "&NO Alarm": MenuItem28Click
    QMenu* MenuItem29 = nullptr;          // "&Unit"
    QAction* MenuItem30 = nullptr;        // "5 Volt": MenuItem30Click
    QAction* MenuItem31 = nullptr;        // "50 ° C": MenuItem31Click
    QAction* MenuItem32 = nullptr;        // "100 °C": MenuItem32Click
    QMenu* MenuItem15 = nullptr;          // "I&nfo"
    QAction* MenuItem19 = nullptr;        // "Abou&t": MenuItem19Click
    QAction* MenuItem20 = nullptr;        // "Ostre&l ": MenuItem20Click
    QAction* MenuItem21 = nullptr;        // "Bausatz": MenuItem21Click
    QAction* MenuItem24 = nullptr;        // "Update": MenuItem24Click
};

// The window title: program, contact address, year, initials. It never changes.
QString MainWindowTitle();

// The program's name; the task-bar text until the first display tick.
inline const QString ProgramName = QStringLiteral("Lumetra");

// The task-bar text is the main window's icon text (QWidget::windowIconText),
// which X11 task bars read as the window's icon name: ProgramName at start,
// then the two readouts from every display tick. No application display name
// is set, because Qt would append it to the title of every window and dialog.
// A platform whose task bar shows only window titles (Windows, for one) shows
// the fixed title there; the readouts are then seen in the window alone.
