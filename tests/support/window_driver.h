#pragma once
// The main window as a user meets it: what they do (choose a port, REC, STOP,
// SAVE, set the interval, ...) and what they see (the link text, a readout, a
// lamp, the notice line, ...). The driver (window_driver*.cpp) is the one
// place in the tests and benches that knows the window's controls by name; a
// change of layout touches it alone.
//
// A driver is a small value made from a window (and, for the verbs that answer
// a dialog, its FakePrompts); make one wherever it is needed. Verbs act as a
// click or a menu choice does, through the control itself, unless their
// comment says that they call the handler: those run even while the control is
// greyed, as the tests that use them need. A control that the window lacks is
// a fatal error naming it.

#include "run.h"
#include "trigger_setting.h"
#include "units.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class FakePrompts;
class QAction;
class QObject;
class QTimer;
class QWidget;
class TForm1;

class WindowDriver {
public:
    // What the user sees, by its role on screen.
    enum class Part {
        Client,  // the window's client area
        PortList,  // "Verfügbare Ports: ...", until a port is chosen
        Readout1,
        Readout2,
        Readout3,
        Readout4,
        Plot,
        Picture,      // the operator at a Morse key
        ContactLink,  // " zum  Ostrel "
        Circuit,      // the minimal circuit's diagram
        Separator,    // the line between the left-hand controls and the readouts
        TimeLeft,     // the clock of the time left
        SinceRec,     // the clock of the time since REC
        Progress,
        Notice,  // the notice line: what fails with the port or the kept runs
        RunPanel,
        Rec,
        Stop,
        Save,
        Monitor,
        InterfaceCaption,  // "INTERFACE"
        Link,              // the link status below it
        TopOfRangeReset,   // "OVERRANGE": a click puts the lamp out
        MonitorLamp,       // lamps are lit while shown
        RecordingLamp,
        FinishedLamp,
        TopOfRangeLamp,
        SpeakChannel1,  // "Sprachausgabe CH1"
        ParameterBox,
        Minutes,
        MinutesUpDown,
        Seconds,
        SecondsUpDown,
        Milliseconds,
        MillisecondsUpDown,
        UnitsLine,  // "  MINUTEN       SEKUNDEN       MILLISEKUNDEN "
        Duration,   // "MESSDAUER: ..."
        RecordCount,
        RecordCountUpDown,
        SingleShot,
        RecordsCaption,  // "DATENSÄTZE"
        CalibrationBox,
        CalibrationUpDown,
        CalibrationOk,
        // Menu items
        WriteDataItem,  // "Schreibe Messdaten", always greyed
        OpenDataFileItem,
        ViewRunItem,
        QuitItem,
        SimulationItem,
        CircuitItem,
        CalibrateItem,
        SetHiItem,
        SetLoItem,
        NoAlarmItem,
        VoltItem,
        Celsius50Item,
        Celsius100Item,
        AboutItem,
        ContactItem,  // "Ostre&l "
        KitItem,
        UpdateItem,
        TriggerItem,  // "Trigger &einstellen…"
        StartNow,     // "&Jetzt starten", while REC waits for its trigger
        RunStatus,    // the status line: what is on screen, and where SAVE wrote it
        AlarmLimits,  // the HI/LO limits in force, beside channel 1's readout
        AlarmMark,    // channel 1 beyond HI or LO now
        RecentRunsItem,  // "&Letzte Messungen" in "&Datei"
        LiveViewItem,    // "L&ive-Ansicht" in "&Datei"
        // Items of "&Letzte Messungen"; they exist once the menu was opened.
        DeleteShownRunItem,
        DeleteSavedRunsItem,
        // Names and markers
        NameRunItem,     // "Messung &benennen…" in "&Datei"
        MarkerButton,    // "&Markierung" in the run panel
        MarkerTextLine,  // the marker's text, typed after a marker over the status line
        OpenSetupItem,  // "&Einstellungen öffnen…"
        SaveSetupItem,  // "Einstellungen spei&chern…"
    };

    // The notice line as it stands.
    struct NoticeLine {
        QString text;
        QString description;  // what a screen reader is given
        bool shown = false;     // not hidden (offscreen windows included)
        bool visible = false;   // on screen (the window shown)
        bool seen() const { return visible && !text.isEmpty(); }
    };

    // A COM item of the "&COM-Port" menu.
    struct ComItem {
        bool enabled = false;
        QString text;
        QString toolTip;
        QString statusTip;
    };

    // A data file as the user finds it after SAVE.
    struct SavedFile {
        QString why;        // empty when SAVE wrote it and it was read (CR LF throughout)
        QStringList lines;  // without line ends: the header, then records 0..count
        bool ok() const { return why.isEmpty(); }
        int count() const { return int(lines.size()) - 2; }  // the records after record 0
        double factor() const;  // the header's "Kalibrierfaktor"
        int intervalMs() const;  // the header's "Intervall [ms]"
        // The converter counts record `record`'s volts stand for at the
        // header's factor: exact while one count is worth more than 0.01 V,
        // the file's two decimals. Fatal for a record the file lacks.
        std::array<int, 4> counts(int record) const;
    };

    // An entry of a menu as it was filled.
    struct MenuEntry {
        QString text;
        bool enabled = false;
        bool separator = false;
    };

    explicit WindowDriver(TForm1& form, FakePrompts* prompts = nullptr);

    TForm1& form() const { return *form_; }

    // ---- the port
    void chooseCom(int n);  // COMn (1..8) from the menu; nothing while its item is greyed
    // COMn's handler, for a port the list does not offer (its item greyed).
    void chooseUnlistedCom(int n);
    void chooseSimulation();
    // Opens the "&COM-Port" menu as a click on it does (the ports are read
    // again) and closes it.
    void openComMenu();
    ComItem comItem(int n) const;
    std::array<bool, 8> comItemsEnabled() const;
    QStringList comMenu() const;  // the captions of the COM menu, in order

    // ---- the display tick and the run's capture steps
    void tick();  // one display tick, until its steps have run (its poll on the line thread too)
    bool isTicking() const;
    int tickIntervalMs() const;
    void stopTicking();  // for a caller that ticks by hand
    // Runs `then` after each display tick once its steps have run (ticks by hand too).
    QMetaObject::Connection onTick(QObject* context, std::function<void()> then) const;
    QTimer* tickTimer() const;  // for watchers of the timer's own events
    void captureStep();  // the capture step the capture timer would ask for next, at once
    void captureStep(std::int64_t period);

    // ---- the run buttons
    void rec();
    void stop();
    void runStopHandler();  // STOP's handler, whatever the button's state
    void monitor();
    void singleShot();
    void pressSave();  // SAVE; its dialog takes the answers queued in the prompts (none: cancelled)
    void save(const QString& path);  // SAVE with `path` as the dialog's answer

    // ---- the run's parameters, as a click on an arrow sets them
    void setIntervalMs(int ms);            // 10..990 in steps of 10
    void setIntervalSeconds(int seconds);  // 0..59
    void setIntervalMinutes(int minutes);  // 0..59
    void clearInterval();  // no valid interval: all three parts 0
    void setRecordCount(int count);  // 10..32000 in steps of 10
    void stepRecordCount(bool up);   // one click on an arrow
    void stepCalibration(bool up);
    int position(Part upDown) const;
    // The mouse goes down on an up-down's arrow and stays there (its auto-repeat
    // runs) until releaseArrow().
    void pressArrow(Part upDown, bool up);
    void releaseArrow(Part upDown, bool up);
    // A key on the up-down, which takes the focus first (Home, End, Page Up, ...).
    void pressKey(Part upDown, int key, bool autoRepeat = false);
    // The clock the up-down measures a hold with (milliseconds).
    void setHoldClock(Part upDown, std::function<qint64()> clock);

    // ---- alarms, unit, speech, calibration, information
    void askHi();  // "Set &HI": its box takes the answers queued in the prompts (none: cancelled)
    void askLo();
    void setHi(const QString& text);
    void setLo(const QString& text);
    void noAlarm();
    void repeatAlarms();  // the alarm repetition's handler, as its timer runs it
    bool isRepeatingAlarms() const;
    void chooseUnit(lumetra::Unit unit);
    void speakChannel1(bool on);
    void resetTopOfRange();  // the "OVERRANGE" label's handler
    void showCircuit();
    void pointAtCircuit();  // the pointer enters the diagram
    void showCalibration();
    void storeCalibration();  // "ok"
    void about();
    void kitInfo();
    void visitContact();      // the "Ostre&l " item
    void clickContactLink();  // the label's handler
    void checkForUpdate();
    void quit();
    // ---- the trigger
    // "Trigger &einstellen…": its dialog takes the answers queued in the prompts (none: cancelled).
    void askTrigger();
    void setTrigger(const lumetra::TriggerSetting& setting);  // the dialog answered with `setting`
    void startNow();  // "&Jetzt starten"

    // ---- kept runs, data files, the run view
    QStringList recentRuns();  // the kept runs the menu lists as it opens, newest first
    // Every entry of the menu as it opens: "&Datei" pops up, then the submenu,
    // as the pointer opens them; both close again.
    QList<MenuEntry> recentRunsMenu();
    void openRecentRun(int i);  // the i-th run of the menu (0: the newest)
    void openKeptRun(const QString& journalPath);  // the handler the menu's items call
    void deleteShownRun();   // its handler
    void deleteSavedRuns();  // its handler
    void openDataFile(const QString& path);  // "Messdaten öffnen…"'s handler, `path` as the answer
    bool isOpenDataFileEnabled();  // pops the "&Datei" menu up, reads the item, closes the menu
    bool isViewRunEnabled();  // pops the "&Datei" menu up, reads the item, closes the menu
    bool popUpFileMenu();  // pops it up and closes it again; whether it opened
    void viewRun();
    bool isLiveViewEnabled();  // pops the "&Datei" menu up, reads the item, closes the menu
    void openLiveView();       // "L&ive-Ansicht", as the menu item does
    void doubleClickPlot();

    // ---- names and markers (window_driver_notes.cpp)
    // Pops "&Datei" up and chooses "Messung &benennen…" when it is enabled;
    // its dialog takes the labels queued in the prompts. Whether it was enabled.
    bool nameRun();
    // The name and note "Messung &benennen…" shows for the run on screen, its
    // dialog left unchanged with "OK"; nothing while the item is greyed.
    std::optional<lumetra::RunLabel> shownLabel();
    void pressMarkerKey();     // the key M, to the window as a user types it
    void pressMarkerAccelerator();  // Alt+M ("&Markierung"), to where the keyboard is
    void clickMarkerButton();  // "&Markierung"
    // Types `text` into the marker's text line, then Return, Escape or nothing.
    enum class TextEnd { Return, Escape, None };
    void typeMarkerText(const QString& text, TextEnd end = TextEnd::Return);
    QString plotDescription() const;  // what a screen reader is told about the plot
    QImage plotImage() const;         // the plot as drawn on screen
    QImage windowImage() const;       // the whole window as drawn (menu bar and client area)

    // ---- setups
    void openSetup(const QString& path);      // "&Einstellungen öffnen…", `path` as the dialog's answer
    void openSetupFile(const QString& path);  // the handler `lumetra FILE.lumetra` runs once the window is shown
    void saveSetup(const QString& path);      // "Einstellungen spei&chern…", `path` as the dialog's answer

    // ---- what the window shows
    QString linkText() const;
    QString readout(int channel) const;  // 1..4
    QString portListText() const;
    NoticeLine notice() const;
    int progressMaximum() const;
    int progressValue() const;
    // The records the status line names for the run on screen: N of "läuft:
    // N von M Datensätzen" or of "N Datensätze"; -1 when it names none.
    int runStatusCount() const;
    // The counts channel `channel`'s readout (1..4, in volts) stands for at
    // `factor`, exact as SavedFile::counts is; fatal for a readout in °C.
    int readoutCount(int channel, double factor) const;
    std::array<int, 4> readoutCounts(double factor) const;  // all four, channel 1 first
    // The records the plot says took no whole reply (its notice, as a screen
    // reader is told it): 0 when it says nothing.
    int recordsWithoutReplyShown() const;
    // SAVE with `path` as the dialog's answer, then the file as written there.
    SavedFile saveAndRead(const QString& path);

    bool isShown(Part part) const;    // not hidden itself (offscreen windows included)
    bool isVisible(Part part) const;  // on screen: the window and every parent shown
    bool isEnabled(Part part) const;
    bool isChecked(Part part) const;  // a run button held down, a menu item's check mark
    QString text(Part part) const;    // caption, label text or box title
    QRect bounds(Part part) const;    // geometry in its parent
    QString toolTip(Part part) const;
    QString description(Part part) const;  // the accessible description a screen reader is given
    QString statusTip(Part part) const;
    QString name(Part part) const;  // the control's name, for messages

    // Setting a control's state without its handler, as a starting point.
    void setEnabled(Part part, bool enabled);
    void setChecked(Part part, bool checked);

    // The control itself, for what only the widget can say (its pixels, its
    // font, its place in a group box).
    QWidget* widget(Part part) const;

private:
    QObject* find(Part part) const;
    QAction* action(Part part) const;
    QAction* comAction(int n) const;
    FakePrompts& prompts() const;

    TForm1* form_;
    FakePrompts* prompts_;
};

Q_DECLARE_METATYPE(WindowDriver::Part)
