#include "real_line_window.h"

#include "com_names.h"
#include "event_waits.h"
#include "link_status.h"
#include "window_controls.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

RealLineWindow::RealLineWindow()
{
    QDir::setCurrent(folder.path());
}

RealLineWindow::~RealLineWindow()
{
    form.reset();
    QDir::setCurrent(previousFolder);
}

void RealLineWindow::make(std::unique_ptr<lumetra::Speaker> ownSpeaker)
{
    FormSeams seams;
    if (!ownSpeaker) {
        auto fake = std::make_unique<FakeSpeaker>();
        fakeSpeaker = fake.get();
        ownSpeaker = std::move(fake);
    }
    speaker = ownSpeaker.get();
    seams.speaker = std::move(ownSpeaker);
    auto pr = std::make_unique<FakePrompts>();
    prompts = pr.get();
    seams.prompts = std::move(pr);
    seams.urlOpener = std::make_unique<FakeUrlOpener>();
    seams.journalFolder = journalFolder;
    seams.boardSimProgram = boardSimProgram;
    seams.systemPortNames = [] { return lumetra::AvailableComNames(); };
    seams.makeSerialLine = [this] {
        auto l = std::make_unique<TimedLine>();
        l->recordOf = [this] { return form->engine().recordBeingTaken(); };
        timedLine = l.get();
        line = &l->real();
        ++linesMade;
        return l;
    };
    form = std::make_unique<TForm1>(std::move(seams));
    // A tick counts once its steps have run: its poll on the line thread is over.
    QObject::connect(&form->engine(), &lumetra::Engine::ticked, form.get(), [this] { ++ticks; });
}

QString RealLineWindow::linkText() const
{
    return form->Label8->text();
}

void RealLineWindow::chooseCom(int n)
{
    form->ComItems[std::size_t(n - 1)]->trigger();
}

bool RealLineWindow::chooseComAndWaitForLink(int n, int ms)
{
    chooseCom(n);
    return waitForLink(lumetra::LinkOkText, ms);
}

bool RealLineWindow::waitForLink(const QString& text, int ms)
{
    return RunUntil([&] { return linkText() == text; }, ms);
}

bool RealLineWindow::waitTicks(int n, int ms)
{
    const int target = ticks + n;
    return RunUntil([&] { return ticks >= target; }, ms);
}

void RealLineWindow::setIntervalMs(int ms)
{
    SetIntervalMs(*form, ms);
}

void RealLineWindow::setRecordCount(int n)
{
    SetRecordCount(*form, n);
}

void RealLineWindow::rec()
{
    form->SpeedButton3->click();
}

bool RealLineWindow::finished() const
{
    return !form->state().Recording && form->state().RunActive && !form->state().CaptureDone
           && form->SpeedButton5->isEnabled();
}

bool RealLineWindow::waitFinished(int ms)
{
    return RunUntil([this] { return finished(); }, ms);
}

void RealLineWindow::save(const QString& path)
{
    prompts->saveAnswers << path;
    form->SpeedButton5->click();
}
