#pragma once
// Builds a real main window offscreen with fake seams, in a temporary working
// folder (the calibration file lives in the working folder).

#include "fake_prompts.h"
#include "fake_serial_line.h"
#include "fake_speaker.h"
#include "form1.h"
#include "protocol.h"
#include "window_driver.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>

#include <memory>

// A number text with the system's decimal separator in place of the point,
// as the window shows it.
inline QString Localised(QString text)
{
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

struct FormFixture {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    FakeSpeaker* speaker = nullptr;  // null when makeSpeaker made the speaker
    FakePrompts* prompts = nullptr;  // null when makePrompts made the prompts
    FakeUrlOpener* urls = nullptr;
    FakeSerialLine* line = nullptr;  // the line made by the last port choice
    int linesMade = 0;
    std::function<void(FakeSerialLine&)> configureLine;  // applied to every new line
    QStringList ports{QStringLiteral("COM1"), QStringLiteral("COM3")};
    // Set before make() (FormFixture(false)) to use another speaker or the real dialogs.
    std::function<std::unique_ptr<lumetra::Speaker>()> makeSpeaker;
    std::function<std::unique_ptr<lumetra::Prompts>()> makePrompts;
    QString journalFolder;  // the run journal's folder; empty keeps none
    std::function<void(FormSeams&)> alterSeams;  // applied to the seams last, before the window is made
    std::unique_ptr<TForm1> form;

    explicit FormFixture(bool create = true)
    {
        QDir::setCurrent(folder.path());
        if (create)
            make();
    }
    ~FormFixture()
    {
        form.reset();
        QDir::setCurrent(previousFolder);
    }

    void make()
    {
        FormSeams seams;
        if (makeSpeaker) {
            seams.speaker = makeSpeaker();
        } else {
            auto sp = std::make_unique<FakeSpeaker>();
            speaker = sp.get();
            seams.speaker = std::move(sp);
        }
        if (makePrompts) {
            seams.prompts = makePrompts();
        } else {
            auto pr = std::make_unique<FakePrompts>();
            prompts = pr.get();
            seams.prompts = std::move(pr);
        }
        auto ur = std::make_unique<FakeUrlOpener>();
        urls = ur.get();
        seams.urlOpener = std::move(ur);
        seams.systemPortNames = [this] { return ports; };
        seams.makeSerialLine = [this] {
            auto l = std::make_unique<FakeSerialLine>();
            line = l.get();
            ++linesMade;
            if (configureLine)
                configureLine(*l);
            return l;
        };
        seams.journalFolder = journalFolder;
        // The scripted line keeps its own time and is driven step by step:
        // every exchange runs at once, in the order the test asks for it.
        seams.lineThread = false;
        if (alterSeams)
            alterSeams(seams);
        form = std::make_unique<TForm1>(std::move(seams));
    }

    const lumetra::ModuleState& state() const { return form->state(); }
    // The calibration factor in force, as a data file names it: COM1 on a
    // board that answers, a run of 10 records, SAVE, the header read back; 0
    // when no file came of it. Leaves that run on screen.
    double factorInForce()
    {
        configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x10\x20\x30\x40", 4)); };
        WindowDriver driver = ui();
        driver.chooseCom(1);
        driver.tick();
        driver.setRecordCount(10);
        driver.rec();
        for (int k = 0; k < 10; ++k)
            driver.captureStep();
        driver.tick();
        const WindowDriver::SavedFile file = driver.saveAndRead(folder.filePath(QStringLiteral("factor.txt")));
        return file.ok() ? file.factor() : 0.0;
    }
    // The window as the user meets it (window_driver.h).
    WindowDriver ui() const { return WindowDriver(*form, prompts); }
};
