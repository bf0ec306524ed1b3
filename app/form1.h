#pragma once
// The main window. It owns the controls, the engine (which owns the working
// state) and the seams; its handlers are glue: they ask the engine and show
// what it says.

#include "clock_text.h"
#include "duration.h"
#include "engine.h"
#include "plot.h"
#include "prompts.h"
#include "setup_file.h"
#include "simulated_board.h"
#include "speaker.h"
#include "units.h"
#include "viewed_run.h"
#include "widgets.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lumetra {
class RunViewWindow;
struct ViewSeams;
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
    // COMn's device at index n-1, as the line opens it; may be left unset
    // (a setup then finds an adapter by its COM name alone).
    std::function<std::array<QString, 8>()> comDevices;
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
    // The serial line gets a thread of its own, so the window never waits on
    // it. Tests on a scripted line switch it off: every exchange then runs at
    // once, in the order the test drives it.
    bool lineThread = true;
};

// The display tick's period (Timer1).
using lumetra::DisplayTickMs;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Throws std::invalid_argument, before anything is built, when a required seam is missing.
    explicit TForm1(FormSeams seams, QWidget* parent = nullptr);
    ~TForm1() override;

    const lumetra::Engine& engine() const { return *engine_; }
    const lumetra::ModuleState& state() const { return engine_->state(); }
    const lumetra::PlotCanvas& plot() const { return canvas_; }
    const lumetra::Announcer& announcer() const { return engine_->announcer(); }
    QChar decimalSeparator() const { return sep_; }
    lumetra::Unit unit() const { return engine_->unit(); }
    bool captureTimerRunning() const { return engine_->captureTimerRunning(); }
    const lumetra::RunKeeper& runKeeper() const { return engine_->keeper(); }
    const lumetra::SimulatedBoard& simulatedBoard() const { return simulation_; }
    // The run view opened last, while it is open.
    lumetra::RunViewWindow* runView() const;
    // The live view ("L&ive-Ansicht"), while it is open.
    lumetra::RunViewWindow* liveView() const;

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
    // "Trigger &einstellen…": the trigger REC waits for.
    void TriggerItemClick();
    // "&Jetzt starten", while REC waits for its trigger.
    void StartNowClick();
    void ViewRunItemClick();  // "Messung &ansehen…"
    void NameRunItemClick();  // "Messung &benennen…"
    void MarkerButtonClick();  // "&Markierung", and the key M
    void LiveViewItemClick();  // "L&ive-Ansicht"
    void Image3DblClick();
    // "&Letzte Messungen" and "Messdaten ö&ffnen…" in "&Datei".
    void FileMenuShow();        // "&Datei" opens: what is available while no run records
    void RecentRunsMenuShow();  // fills the menu as it opens
    void OpenKeptRun(const QString& journalPath);
    void DeleteShownRunClick();
    void DeleteSavedRunsClick();
    void OpenDataFileClick();
    // "&Einstellungen öffnen…" and "Einstellungen spei&chern…" in "&Datei".
    void OpenSetupClick();
    void SaveSetupClick();
    // Opens a setup file: all of it applied, or nothing of a file refused;
    // the notice line says which. The window started with a file runs it too.
    void OpenSetupFile(const QString& path);

    // Module routines
    void SelectPort();
    void DrawFrame(const QColor& backgroundColour, bool drawTraces);
    void ShowDuration();
    // One capture step for that period of the run, as the capture timer asks
    // the line for it (tests on a scripted line stand in for the timer).
    void CaptureSample(std::int64_t period) { engine_->CaptureSample(period); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // buildWindow's steps, in their order (the order the controls are made in).
    void buildWindow();
    void buildFrame();
    void buildReadouts();
    void buildPlotAndPictures();
    void buildClocks();
    void buildNotices();
    void buildSeparator();
    void buildTimers();
    void placeOnScreen();
    void buildMenus();
    void buildRunPanel();
    void buildParameterBox();
    void buildCalibrationBox();
    void chooseComPort(int n);
    void refreshPortList();
    void showPortChosen();
    void chooseUnit(lumetra::Unit unit);
    void setRunButtonDown(QPushButton* button, bool down);
    void applyIntervalView(const lumetra::IntervalView& view);
    void refreshPlot();
    void reportError(const QString& text);
    void setThreshold(bool hi);
    // What the engine says.
    // The run phase on screen: lamps, the run buttons (enabled, held down),
    // "Jetzt starten", "Markierung", the progress bar, the clocks, the wait
    // cursor and Timer1 (form1_phase.cpp). The engine's phaseChanged calls
    // it; so do the handlers whose action leaves the phase as it was while
    // the screen must show it again (MONITOR while monitoring, a run opened
    // over a finished one, a port chosen).
    void showPhase(lumetra::RunPhase phase);
    // Yellow, red or green, the other two put out.
    enum class RunLamp { Monitoring, Recording, Finished };
    void showLamp(RunLamp lit);
    void showTick(const lumetra::TickReport& report);
    void showNotice(const QString& text);
    void showShownRun(const QString& text);
    // The alarm limits and channel 1's mark beside its readout, as the engine has them.
    void showAlarms();
    // Beside channel 1's readout, or below the calibration box while it is open.
    void placeAlarmLabels();
    // What REC's answer shows beyond the phase.
    void showRecOutcome(lumetra::Engine::RecOutcome outcome);
    // The plot of a run under way, waiting for its trigger or not, with `notice`.
    void drawRunFrame(int noticeX, const QString& notice);
    void showRunStarted();  // the plot and the clocks of a run whose records begin
    void drawMonitorFrame();  // the live display's empty plot
    void showSingleShotDone();
    // The display tick's steps the window shows, in their order.
    void showLink(const lumetra::TickReport& report);
    void showRunClocks();
    void showReadouts(const lumetra::SampleRecord& record);
    void endOfRunSteps();
    void lightTopOfRangeLamp();
    void showRecordsWithoutReply();
    void showCalibrationProblem();
    // The save dialog, then the question when the file holds another kept
    // run (`leftOver`: the run saved is the one offered back at start).
    // Empty when cancelled at either.
    QString askDataFileName(bool leftOver = false);
    void offerUnsavedRun();
    bool saveUnsavedRun(const lumetra::JournalReading& reading);
    // Deletes the journal of a run not kept; a failure is shown.
    void forgetJournal();
    void buildRunViewEntry();
    void buildNotesControls();
    // The run view's naming and markers, for the run on screen now (a view
    // left open on a run that went answers that it is not shown any more).
    void addNoteSeams(lumetra::ViewSeams& seams);
    // Before SAVE: a run without a name is offered a name and note, once;
    // false when the user cancelled (SAVE stops as when its dialog is cancelled).
    bool askLabelBeforeSave();
    // The marker text line: its text goes to its marker, then it closes.
    void commitMarkerText();
    void closeMarkerText();
    void buildSetupItems();
    void applySetup(const lumetra::Setup& setup, const QString& path);
    // Chooses the setup's port; returns how the notice names it (empty: none
    // chosen) and adds to `notApplied` what could not be done.
    QString applySetupPort(const lumetra::SetupPort& port, QStringList& notApplied);
    lumetra::SetupPort setupPortInUse() const;
    // The time axis and fit model of the setup opened last, in a new run view.
    void presetViewChoices(lumetra::RunViewWindow& view) const;
    void buildLiveViewEntry();
    // A finished run is on screen, or the window's own run is being taken.
    bool runToView() const;
    bool runBeingTaken() const;
    // The display tick in the open views: the run grown, the live reading.
    void showTickInViews(const lumetra::TickReport& report);
    void showLiveReading(const lumetra::TickReport& report);
    void buildStatusLabels();
    // A finished run is on screen: light-green plot with the whole run, SAVE
    // enabled, the clocks at the run's length and no progress bar.
    void showFinishedRun();
    void showNoRunOnScreen();
    // Before the window's own run leaves the screen: a run kept only in
    // memory and never saved is not let go without a question. False when
    // the user keeps it (the action does not go on).
    bool mayLetGoOfShownRun();
    // SAVE's write of the run on screen to `fileName`; false (said) when it failed.
    bool saveShownRun(const QString& fileName);

    // The window's own state, with who writes it.
    FormSeams seams_;             // at construction
    std::unique_ptr<lumetra::Engine> engine_;  // at construction; the state is its own
    lumetra::PlotCanvas canvas_;  // drawn on by display/plot.h's functions alone
    lumetra::RunClocks clocks_;   // REC starts them, the display tick moves them
    lumetra::RunPhase shownPhase_ = lumetra::RunPhase::NoPort;  // showPhase
    QChar sep_;                   // FormCreate
    QString calibrationProblem_;  // FormCreate; showCalibrationProblem clears it
    lumetra::SimulatedBoard simulation_;  // runs while "&Simulation" is the port; by the port choice and closing
    bool offered_ = false;  // the unsaved-run question had its turn at the first show; showEvent
    QPointer<lumetra::RunViewWindow> runView_;  // ViewRunItemClick
    int markerTextRecord_ = 0;     // the marker whose text is being typed; form1_notes.cpp
    qint64 markerTextRun_ = 0;     // the run it belongs to (when taken); form1_notes.cpp
    qint64 labelOfferedFor_ = -1;  // the run (when taken) SAVE offered a name once; form1_notes.cpp
    lumetra::Setup openedSetup_;  // the setup opened last: applySetup; SaveSetupClick keeps what the window does not set
    quint64 viewedRunSerial_ = 0;  // the engine's shownRunSerial() of the run runView_ opened on; ViewRunItemClick
    QPointer<lumetra::RunViewWindow> liveView_;  // LiveViewItemClick
    QElapsedTimer liveClock_;  // since the live view opened; LiveViewItemClick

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
    QLabel* RunStatus = nullptr;   // below the run panel: what is on screen, and where SAVE wrote it
    QLabel* AlarmLimits = nullptr; // left of the readouts: the HI/LO limits in force, while the alarms are on
    QLabel* AlarmMark = nullptr;   // below it: channel 1 beyond HI or LO now
    QFrame* Panel1 = nullptr;            // the run panel
    QGroupBox* GroupBox1 = nullptr;      // "MESSINTERVALL,  DATENSÄTZE": the parameter box
    QGroupBox* GroupBox2 = nullptr;      // "Caibrate": the calibration box

    QPushButton* SpeedButton3 = nullptr;  // "&REC": SpeedButton3Click
    QPushButton* SpeedButton4 = nullptr;  // "&STOP": SpeedButton4Click
    QPushButton* SpeedButton5 = nullptr;  // "S&AVE": MenuItem13Click
    QPushButton* SpeedButton6 = nullptr;  // "M&ONITOR": SpeedButton6Click
    QPushButton* MarkerButton = nullptr;  // "&Markierung", while a run records (also the key M): MarkerButtonClick
    QWidget* MarkerTextBar = nullptr;     // over the status line after a marker: its text, typed afterwards
    QLabel* MarkerTextLabel = nullptr;    // "Markierung bei Datensatz N:"
    QLineEdit* MarkerTextEdit = nullptr;  // the marker's text; Return takes it, Escape leaves it without
    QPushButton* StartNowButton = nullptr;  // "&Jetzt starten", while REC waits for its trigger: StartNowClick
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
    QAction* NameRunItem = nullptr;       // "Messung &benennen…": NameRunItemClick
    QAction* LiveViewItem = nullptr;      // "L&ive-Ansicht": LiveViewItemClick
    QAction* MenuItem5 = nullptr;         // "&Quit": MenuItem5Click
    QAction* OpenSetupItem = nullptr;     // "&Einstellungen öffnen…": OpenSetupClick
    QAction* SaveSetupItem = nullptr;     // "Einstellungen spei&chern…": SaveSetupClick
    QMenu* RecentRunsMenu = nullptr;      // "&Letzte Messungen"
    QAction* OpenDataFileItem = nullptr;  // "Messdaten ö&ffnen…": OpenDataFileClick
    QAction* DeleteShownRunItem = nullptr;   // "Angezeigte Messung l&öschen…" in RecentRunsMenu: DeleteShownRunClick
    QAction* DeleteSavedRunsItem = nullptr;  // "Alle gespeicherten Messungen lö&schen…": DeleteSavedRunsClick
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
    QActionGroup* UnitGroup = nullptr;    // the three units: one checked at a time
    QAction* MenuItem30 = nullptr;        // "5 Volt": MenuItem30Click
    QAction* MenuItem31 = nullptr;        // "50 ° C": MenuItem31Click
    QAction* MenuItem32 = nullptr;        // "100 °C": MenuItem32Click
    QMenu* TriggerMenu = nullptr;         // "&Trigger"
    QAction* TriggerItem = nullptr;       // "Trigger &einstellen…": TriggerItemClick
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
