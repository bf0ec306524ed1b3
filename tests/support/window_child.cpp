// lumetra-window-child: the main window as the program builds it (the run
// journal in the program's data folder, the real serial line on COM1 as
// LUMETRA_COM1 names it), started by tests that kill it. It chooses COM1,
// waits for " OK ", sets the interval and the record count, presses REC and
// keeps running until it is killed. On standard output, one line each, flushed:
//   REC <CLOCK_MONOTONIC ns just before REC>
//   info: <text>   error: <text>   (the message boxes the window shows)
//   failed: <why>  (and exit code 1)
// Once the run records, lines on standard input act as a user does:
//   MARK <text>   "&Markierung", then <text> and Return   -> MARKED <record>
//   NAME <text>   "Messung benennen…" with <text> as name -> NAMED
//   COUNT         the records taken at the last tick        -> COUNT <n>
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
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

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
    auto prompts = std::make_unique<PrintingPrompts>();
    PrintingPrompts* answers = prompts.get();
    seams.prompts = std::move(prompts);
    seams.urlOpener = std::make_unique<FakeUrlOpener>();
    seams.journalFolder = lumetra::RunJournalFolder();
    TForm1 form(std::move(seams));
    WindowDriver ui(form, answers);
    form.show();
    form.activateWindow();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &form, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.startsWith(QStringLiteral("MARK "))) {
                ui.clickMarkerButton();
                ui.typeMarkerText(line.mid(5));
                // The window's own run, which the test holds the journal to after the kill.
                const auto& markers = form.state().CurrentRun.markers();
                Say(markers.empty() ? QStringLiteral("failed: no marker") : QStringLiteral("MARKED %1").arg(markers.back().record));
            } else if (line == QStringLiteral("COUNT")) {
                Say(QStringLiteral("COUNT %1").arg(ui.runStatusCount()));  // as the status line says at the last tick
            } else if (line.startsWith(QStringLiteral("NAME "))) {
                answers->labelAnswers << lumetra::RunLabel{line.mid(5), QString()};
                Say(ui.nameRun() ? QStringLiteral("NAMED") : QStringLiteral("failed: naming is greyed"));
            }
        }
    });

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
        if (ui.text(WindowDriver::Part::Milliseconds) != QString::number(intervalMs)
            || ui.text(WindowDriver::Part::RecordCount) != QString::number(records)) {
            Say(QStringLiteral("failed: the up-downs did not take the interval and the count"));
            QApplication::exit(1);
            return;
        }
        const qint64 recNs = MonotonicNs();
        ui.rec();
        Say(ui.isEnabled(WindowDriver::Part::Stop) ? QStringLiteral("REC %1").arg(recNs)
                                                   : QStringLiteral("failed: REC did not start"));
    });
    poll.start(50);
    return QApplication::exec();
}
