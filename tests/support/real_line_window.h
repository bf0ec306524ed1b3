#pragma once
// A real main window offscreen on the real serial line, in a temporary folder
// that is also the working folder (the calibration file lives there). COM
// names map as the environment says (LUMETRA_COMn). Prompts and URL opening
// are fakes; the speaker is a FakeSpeaker unless the caller passes its own.
// Every line the window makes is a TimedLine around the real one. Everything
// runs on the caller's thread; waits run the event loop, so the window's own
// timers (display tick, capture) drive it as in the program.

#include "fake_prompts.h"
#include "fake_speaker.h"
#include "form1.h"
#include "module_state.h"
#include "qt_serial_line.h"
#include "timed_line.h"
#include "window_driver.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

struct RealLineWindow {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();

    lumetra::Speaker* speaker = nullptr;
    FakeSpeaker* fakeSpeaker = nullptr;  // when the speaker is the default one
    FakePrompts* prompts = nullptr;
    TimedLine* timedLine = nullptr;         // made by the last port choice
    lumetra::QtSerialLine* line = nullptr;  // the real line inside it
    int linesMade = 0;
    int ticks = 0;  // display ticks whose steps have run since the window was made
    QString journalFolder;  // where the window keeps its run journal; empty keeps none
    QString boardSimProgram;  // what "&Simulation" starts; empty leaves it disabled
    lumetra::UsbId lineUsbId;  // the USB identifiers each line reports; unknown: the device's own
    std::unique_ptr<TForm1> form;

    RealLineWindow();
    ~RealLineWindow();
    RealLineWindow(const RealLineWindow&) = delete;
    RealLineWindow& operator=(const RealLineWindow&) = delete;

    // Builds the window (not shown).
    void make(std::unique_ptr<lumetra::Speaker> ownSpeaker = nullptr);

    const lumetra::ModuleState& state() const { return form->state(); }
    // The window as the user meets it (window_driver.h); the verbs below are
    // its most used ones, for short.
    WindowDriver ui() const { return WindowDriver(*form, prompts); }
    QString linkText() const;

    // COMn (1..8) from the menu, as a click on its item does.
    void chooseCom(int n);
    // Chooses COMn and runs the event loop until the link label reads " OK ".
    bool chooseComAndWaitForLink(int n, int ms = 5000);

    // Runs the event loop until the link label reads `text`.
    bool waitForLink(const QString& text, int ms = 5000);
    // Runs the event loop until `n` more display ticks have passed.
    bool waitTicks(int n, int ms = 10000);

    // As the user sets them.
    void setIntervalMs(int ms);
    void setRecordCount(int n);

    void rec();

    // The run is finished: the display tick performed the end-of-run steps.
    bool finished() const;
    bool waitFinished(int ms);

    // SAVE with `path` as the answer of the save dialog.
    void save(const QString& path);
};
