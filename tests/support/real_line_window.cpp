/*
 * Assembles the main window from fake prompts, a fake or given speaker and timed serial lines,
 * then steers it through WindowDriver. make() has to run before the other calls, because they
 * reach the window through form. The waits run the event loop and check a condition, which lets
 * the window's own timers move the run on.
 */
#include "real_line_window.h"

#include "com_names.h"
#include "event_waits.h"
#include "link_status.h"

#include <QtTest>

RealLineWindow::RealLineWindow()
{
    QDir::setCurrent(folder.path());
}

RealLineWindow::~RealLineWindow()
{
    // The window goes while its folder is still the working folder. Leaving the folder comes next,
    // before the member folder deletes it.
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
    // The plain pointer is taken before the move, which empties ownSpeaker.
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
        // form is looked up when the line asks, not here, so the callback is usable only once
        // make() has stored the window.
        l->recordOf = [this] { return form->engine().recordBeingTaken(); };
        l->setUsbId(lineUsbId);
        timedLine = l.get();
        line = &l->real();
        ++linesMade;
        return l;
    };
    form = std::make_unique<TForm1>(std::move(seams));
    ui().onTick(form.get(), [this] { ++ticks; });
}

QString RealLineWindow::linkText() const
{
    return ui().linkText();
}

void RealLineWindow::chooseCom(int n)
{
    ui().chooseCom(n);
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
    // Counts from now: with ticks at 7 and n at 3 the wait ends at 10.
    const int target = ticks + n;
    return RunUntil([&] { return ticks >= target; }, ms);
}

void RealLineWindow::setIntervalMs(int ms)
{
    ui().setIntervalMs(ms);
}

void RealLineWindow::setRecordCount(int n)
{
    ui().setRecordCount(n);
}

void RealLineWindow::rec()
{
    ui().rec();
}

bool RealLineWindow::finished() const
{
    // The end-of-run steps let REC up, took STOP back and offer SAVE.
    using Part = WindowDriver::Part;
    // this-> is needed because the local ui hides the method of that name in its own initializer.
    const WindowDriver ui = this->ui();
    return ui.isEnabled(Part::Save) && !ui.isEnabled(Part::Stop) && !ui.isChecked(Part::Rec);
}

bool RealLineWindow::waitFinished(int ms)
{
    return RunUntil([this] { return finished(); }, ms);
}

void RealLineWindow::save(const QString& path)
{
    ui().save(path);
}
