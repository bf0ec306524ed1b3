// lumetra-window-child: the main window as the program builds it (the run
// journal in the program's data folder, the real serial line on COM1 as
// LUMETRA_COM1 names it), started by tests that kill it. It chooses COM1,
// waits for " OK ", sets the interval and the record count, presses REC and
// keeps running until it is killed. On standard output, one line each, flushed:
//   REC <CLOCK_MONOTONIC ns just before REC>
//   info: <text>   error: <text>   (the message boxes the window shows)
//   failed: <why>  (and exit code 1)
// Usage: lumetra-window-child <interval ms> <records>

#include "com_names.h"
#include "fake_prompts.h"
#include "fake_speaker.h"
#include "form1.h"
#include "link_status.h"
#include "monotonic_clock.h"
#include "qt_serial_line.h"
#include "run_keeper.h"
#include "window_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

void Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

class PrintingPrompts final : public FakePrompts {
public:
    void error(QWidget*, const QString& text) override { Say(QStringLiteral("error: ") + text.simplified()); }
    void info(QWidget*, const QString&, const QString& text) override { Say(QStringLiteral("info: ") + text.simplified()); }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumetra"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        Say(QStringLiteral("failed: usage: lumetra-window-child <interval ms> <records>"));
        return 1;
    }
    const int intervalMs = args[1].toInt();
    const int records = args[2].toInt();

    FormSeams seams;
    seams.makeSerialLine = [] { return std::make_unique<lumetra::QtSerialLine>(); };
    seams.systemPortNames = [] { return lumetra::AvailableComNames(); };
    seams.speaker = std::make_unique<FakeSpeaker>();
    seams.prompts = std::make_unique<PrintingPrompts>();
    seams.urlOpener = std::make_unique<FakeUrlOpener>();
    seams.journalFolder = lumetra::RunJournalFolder();
    TForm1 form(std::move(seams));
    WindowDriver ui(form);
    form.show();

    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    bool chosen = false;
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        if (!chosen) {
            ui.chooseCom(1);
            chosen = true;
            return;
        }
        if (ui.linkText() != lumetra::LinkOkText) {
            if (clock.elapsed() > 10000) {
                Say(QStringLiteral("failed: the link did not come up"));
                QApplication::exit(1);
            }
            return;
        }
        poll.stop();
        ui.setIntervalMs(intervalMs);
        ui.setRecordCount(records);
        if (form.state().IntervalMs != intervalMs || form.state().RecordCount != records) {
            Say(QStringLiteral("failed: the up-downs did not take the interval and the count"));
            QApplication::exit(1);
            return;
        }
        const qint64 recNs = MonotonicNs();
        ui.rec();
        Say(form.state().Recording ? QStringLiteral("REC %1").arg(recNs) : QStringLiteral("failed: REC did not start"));
    });
    poll.start(50);
    return QApplication::exec();
}
