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
    void MenuItem16Click();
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
    void showOverrange();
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
    void followSettings();  // the factor or unit changed

    lumetra::ModuleState state_;
    lumetra::PlotCanvas canvas_;
    FormSeams seams_;
    lumetra::Announcer announcer_;  // all speech goes through it; after seams_, which owns the speaker
    QChar sep_;
    lumetra::CaptureTimer captureTimer_;
    std::atomic<quint64> captureGeneration_{0};
    lumetra::SpeechFailureReporter speechFailures_;
    QString calibrationProblem_;
    lumetra::ReplyDelayWatch replyDelay_;  // written by the display tick and the port choice
    lumetra::SimulatedBoard simulation_;     // runs while "&Simulation" is the port
    QString portProblem_;                    // a port choice that found nothing to open; by the port choice
    std::unique_ptr<lumetra::RunKeeper> keeper_;
    bool offered_ = false;  // the unsaved-run question had its turn at the first show
    QPointer<lumetra::RunViewWindow> runView_;
    ShownRun shownRun_ = ShownRun::None;  // written by the run handlers only
    QString shownRunFile_;  // the kept journal or data file of the run on screen

public:
    // Controls, named as on the form.
    QWidget* central = nullptr;
    QFrame* SeparatorLine = nullptr;  // between the left-hand controls and the readouts
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label3 = nullptr;
    lumetra::PlotView* Image3 = nullptr;
    lumetra::EventLabel* Image1 = nullptr;
    lumetra::EventLabel* Label10 = nullptr;
    lumetra::EventLabel* Image2 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* PortNotice = nullptr;  // why the chosen port does not work; hidden while nothing is wrong
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;

    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    lumetra::EventLabel* Label11 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* Image7 = nullptr;
    QCheckBox* CheckBox1 = nullptr;

    QLabel* StaticText4 = nullptr;
    lumetra::UpDown* UpDown3 = nullptr;
    QLabel* StaticText3 = nullptr;
    lumetra::UpDown* UpDown1 = nullptr;
    QLabel* StaticText6 = nullptr;
    lumetra::UpDown* UpDown2 = nullptr;
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLabel* StaticText8 = nullptr;
    lumetra::UpDown* UpDown4 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLabel* StaticText9 = nullptr;

    lumetra::UpDown* UpDown5 = nullptr;
    QPushButton* Button5 = nullptr;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    QMenu* MenuItem1 = nullptr;
    QAction* MenuItem13 = nullptr;
    QAction* ViewRunItem = nullptr;  // "Messung &ansehen…"
    QAction* MenuItem5 = nullptr;
    QMenu* RecentRunsMenu = nullptr;  // "&Letzte Messungen"
    QAction* OpenDataFileItem = nullptr;  // "Messdaten ö&ffnen…"
    QMenu* MenuItem6 = nullptr;
    std::array<QAction*, 8> ComItems{};  // MenuItem7..12, 17, 18
    QAction* MenuItemSimulation = nullptr;  // "&Simulation": the simulated board
    QMenu* MenuItem14 = nullptr;
    QAction* MenuItem22 = nullptr;
    QAction* MenuItem23 = nullptr;
    QMenu* MenuItem25 = nullptr;
    QAction* MenuItem26 = nullptr;
    QAction* MenuItem27 = nullptr;
    QAction* MenuItem28 = nullptr;
    QMenu* MenuItem29 = nullptr;
    QAction* MenuItem30 = nullptr;
    QAction* MenuItem31 = nullptr;
    QAction* MenuItem32 = nullptr;
    QMenu* MenuItem15 = nullptr;
    QAction* MenuItem19 = nullptr;
    QAction* MenuItem20 = nullptr;
    QAction* MenuItem21 = nullptr;
    QAction* MenuItem24 = nullptr;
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
