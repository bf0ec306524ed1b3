// What the main window says about what is going on, as the user reads it:
// the notice line without a board and when REC starts nothing, the alarm
// limits and mark beside channel 1's readout, and the status line naming the
// run on screen. With LUMETRA_SCREENSHOT_DIR set, the window is saved there
// without a board, with an alarm and with a saved run.

#include "counting_board.h"
#include "data_file.h"
#include "date_text.h"
#include "folders.h"
#include "form_fixture.h"
#include "kept_fixture.h"
#include "link_status.h"
#include "open_failure.h"

#include <QDateTime>
#include <QLabel>
#include <QtTest>

#include <memory>

using Part = WindowDriver::Part;

namespace {

// A board that can be switched off and whose channel 1 the test sets.
struct SwitchableBoard {
    bool answers = true;
    std::uint8_t ch1 = 100;
    QByteArray answer(std::uint8_t command) const
    {
        if (!answers)
            return {};
        if (command == lumetra::IdentifyCommand)
            return QByteArray(1, char(lumetra::StandardBoardReply));
        if (command == lumetra::SampleCommand)
        {
            const char reply[4] = {char(ch1), char(20), char(30), char(40)};
            return QByteArray(reply, 4);
        }
        return {};
    }
};

struct BoardFixture : FormFixture {
    std::shared_ptr<SwitchableBoard> board = std::make_shared<SwitchableBoard>();
    explicit BoardFixture(bool answers = true) : FormFixture(false)
    {
        board->answers = answers;
        configureLine = [b = board](FakeSerialLine& l) { l.board = [b](std::uint8_t c) { return b->answer(c); }; };
        make();
        form->show();
        ui().chooseCom(1);
        ui().tick();
    }
};

void SaveScreenshot(const WindowDriver& ui, const char* name)
{
    const QString folder = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(ui.windowImage().save(QDir(folder).filePath(QString::fromLatin1(name))));
}

const QString NoBoardStart = QStringLiteral("Auf COM1 antwortet kein Interface, ");

// The bounds of every control the window had before these labels, in the client area.
QList<QRect> ControlBounds(const WindowDriver& ui)
{
    QList<QRect> bounds;
    for (Part p : {Part::Readout1, Part::Readout2, Part::Readout3, Part::Readout4, Part::Plot, Part::Picture,
                   Part::ContactLink, Part::Circuit, Part::Separator, Part::TimeLeft, Part::SinceRec,
                   Part::Progress, Part::RunPanel, Part::ParameterBox, Part::CalibrationBox, Part::PortList})
        bounds << ui.bounds(p);
    return bounds;
}

}  // namespace

class StatusTest : public QObject {
    Q_OBJECT
private slots:
    // ---- no board

    void noBoardIsSaidUntilABoardAnswers()
    {
        BoardFixture f(false);
        QCOMPARE(f.ui().linkText(), lumetra::LinkMissingText);
        WindowDriver::NoticeLine notice = f.ui().notice();
        QVERIFY2(notice.seen() && notice.text.startsWith(NoBoardStart), qPrintable(notice.text));
        QVERIFY(notice.text.contains(QStringLiteral("simuliert")));
        QCOMPARE(notice.description, notice.text);
        // It stays while " ? " blinks.
        f.ui().tick();
        QCOMPARE(f.ui().notice().text, notice.text);

        f.board->answers = true;
        f.ui().tick();
        QCOMPARE(f.ui().linkText(), lumetra::LinkOkText);
        QVERIFY(!f.ui().notice().seen());
    }

    // REC shows its red lamp and starts nothing, as always, and now says why;
    // both lines go once a board answers.
    void recWithoutBoardSaysWhy()
    {
        BoardFixture f(false);
        f.ui().rec();
        QVERIFY(f.ui().isShown(Part::RecordingLamp));
        QVERIFY(!f.ui().isShown(Part::MonitorLamp) && !f.ui().isShown(Part::FinishedLamp));
        QVERIFY(f.ui().isEnabled(Part::RecordCountUpDown));  // no run
        QVERIFY(!f.ui().isEnabled(Part::Stop));
        QVERIFY(!f.ui().isShown(Part::SinceRec));
        const QStringList lines = f.ui().notice().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(NoBoardStart), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("REC startet keine Messung")), qPrintable(lines[1]));
        QCOMPARE(f.ui().notice().description, f.ui().notice().text);
        SaveScreenshot(f.ui(), "main-window-no-board.png");

        f.board->answers = true;
        f.ui().tick();
        QVERIFY(!f.ui().notice().seen());
        f.ui().rec();
        QVERIFY(f.ui().isChecked(Part::Rec) && f.ui().isEnabled(Part::Stop));
        QVERIFY(!f.ui().notice().seen());
    }

    // A port that cannot be opened is the reason: its notice stands alone,
    // and REC's line under it names the port.
    void portProblemStandsInPlaceOfNoBoard()
    {
        FormFixture f(false);
        const lumetra::OpenFailure missing{QStringLiteral("/nonexistent/ttyUSB0"), ENOENT, QString()};
        f.configureLine = [missing](FakeSerialLine& l) {
            l.openSucceeds = false;
            l.failure = missing;
        };
        f.make();
        f.form->show();
        f.ui().chooseCom(1);
        f.ui().tick();
        QCOMPARE(f.ui().linkText(), lumetra::LinkMissingText);
        const QString portNotice = lumetra::OpenFailureNotice(QStringLiteral("COM1"), missing);
        QCOMPARE(f.ui().notice().text, portNotice);
        f.ui().rec();
        QCOMPARE(f.ui().notice().text,
                 portNotice + QStringLiteral("\nREC startet keine Messung, solange auf COM1 kein Interface antwortet."));
    }

    // The trigger's line and REC's stand under "no board"; choosing a port
    // again clears what REC said, the next link test says "no board" again.
    void noBoardWithTheTriggerAndAPortChoice()
    {
        BoardFixture f(false);
        lumetra::TriggerSetting trigger;
        trigger.on = true;
        trigger.level = 2.5;
        f.ui().setTrigger(trigger);
        f.ui().rec();
        QStringList lines = f.ui().notice().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(NoBoardStart));
        QVERIFY(lines[1].startsWith(QStringLiteral("REC startet")));
        QVERIFY2(lines[2].startsWith(QStringLiteral("Trigger an")), qPrintable(lines[2]));

        f.ui().chooseCom(3);
        lines = f.ui().notice().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 1);  // the trigger's; no link test yet on COM3
        f.ui().tick();
        QVERIFY(f.ui().notice().text.startsWith(QStringLiteral("Auf COM3 antwortet kein Interface")));
        QCOMPARE(f.ui().notice().text.count(QLatin1Char('\n')), 1);
    }

    // The single shot runs without a board, as always (its values are then
    // zeros); the notice line says that they are not the board's.
    void singleShotWithoutBoardIsSaid()
    {
        FormFixture f(false);
        auto board = std::make_shared<CountingBoard>();
        board->identify = lumetra::SingleShotBoardReply;
        f.configureLine = [board](FakeSerialLine& l) { Play(l, *board); };
        f.make();
        f.form->show();
        f.ui().chooseCom(1);
        f.ui().tick();
        QVERIFY(f.ui().isShown(Part::SingleShot));
        board->identify = 0;  // the board stops answering
        f.ui().tick();
        QCOMPARE(f.ui().linkText(), lumetra::LinkMissingText);
        f.ui().singleShot();
        QCOMPARE(f.ui().runStatusCount(), 1000);
        const QStringList lines = f.ui().notice().text.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(NoBoardStart));
        QVERIFY2(lines[1].startsWith(QStringLiteral("Die Einzelmessung lief, während auf COM1 kein Interface")),
                 qPrintable(lines[1]));
        QVERIFY2(f.ui().description(Part::RunStatus).startsWith(QStringLiteral("Einzelmessung vom ")),
                 qPrintable(f.ui().description(Part::RunStatus)));

        board->identify = lumetra::StandardBoardReply;
        f.ui().tick();
        QVERIFY(!f.ui().notice().seen());
    }

    // ---- alarms

    void limitsStandBesideChannel1AndFollowTheUnit()
    {
        BoardFixture f;
        QVERIFY(!f.ui().isShown(Part::AlarmLimits));
        f.ui().setHi(Localised(QStringLiteral("3.0")));
        QVERIFY(f.ui().isShown(Part::AlarmLimits));
        QCOMPARE(f.ui().text(Part::AlarmLimits), Localised(QStringLiteral("HI 3.00 V\nLO 0.00 V")));
        QCOMPARE(f.ui().description(Part::AlarmLimits),
                 Localised(QStringLiteral("Alarmgrenzen von Kanal 1: HI 3.00 V, LO 0.00 V")));
        f.ui().setLo(Localised(QStringLiteral("1.5")));
        QCOMPARE(f.ui().text(Part::AlarmLimits), Localised(QStringLiteral("HI 3.00 V\nLO 1.50 V")));
        f.ui().chooseUnit(lumetra::Unit::Celsius50);
        QCOMPARE(f.ui().text(Part::AlarmLimits), Localised(QStringLiteral("HI 30.0°C\nLO 15.0°C")));

        // A text that is no number changes nothing, and says so as before.
        f.ui().setHi(QStringLiteral("abc"));
        QCOMPARE(f.prompts->errors.size(), 1);
        f.ui().askLo();  // cancelled: the same error, for the empty text
        QCOMPARE(f.prompts->errors.size(), 2);
        QCOMPARE(f.ui().text(Part::AlarmLimits), Localised(QStringLiteral("HI 30.0°C\nLO 15.0°C")));

        f.ui().noAlarm();
        QVERIFY(!f.ui().isShown(Part::AlarmLimits));
    }

    // The mark follows channel 1 with or without speech; the readout keeps
    // its colours, the spoken alarm its latch.
    void markShowsWhileBeyondAndWithoutSpeech_data()
    {
        QTest::addColumn<bool>("speechFails");
        QTest::newRow("speech works") << false;
        QTest::newRow("no audio device") << true;
    }
    void markShowsWhileBeyondAndWithoutSpeech()
    {
        QFETCH(bool, speechFails);
        BoardFixture f;
        f.speaker->failing = speechFails;
        const QPalette readoutColours = f.ui().widget(Part::Readout1)->palette();
        f.ui().setHi(Localised(QStringLiteral("3.0")));
        f.ui().setLo(Localised(QStringLiteral("1.0")));
        f.board->ch1 = 100;  // 1.97 V
        f.ui().tick();
        QVERIFY(!f.ui().isShown(Part::AlarmMark));

        f.board->ch1 = 200;  // 3.93 V
        f.ui().tick();
        QVERIFY(f.ui().isShown(Part::AlarmMark));
        QCOMPARE(f.ui().text(Part::AlarmMark), QStringLiteral("▲ HI"));
        QCOMPARE(f.ui().description(Part::AlarmMark), QStringLiteral("Kanal 1 über HI"));
        QCOMPARE(f.ui().widget(Part::Readout1)->palette().color(QPalette::WindowText),
                 readoutColours.color(QPalette::WindowText));
        QCOMPARE(f.ui().widget(Part::Readout1)->palette().color(QPalette::Window),
                 readoutColours.color(QPalette::Window));
        QCOMPARE(f.speaker->spoken.contains(QStringLiteral("overrange")), !speechFails);
        if (!speechFails)
            SaveScreenshot(f.ui(), "main-window-alarm.png");

        f.board->ch1 = 20;  // 0.39 V
        f.ui().tick();
        QCOMPARE(f.ui().text(Part::AlarmMark), QStringLiteral("▼ LO"));

        f.board->ch1 = 100;
        f.ui().tick();
        QVERIFY(!f.ui().isShown(Part::AlarmMark));

        // The spoken alarm stays latched: over HI again, it is not said again;
        // one that could not be said is tried again.
        const qsizetype overranges = f.speaker->spoken.count(QStringLiteral("overrange"));
        const int failures = f.speaker->failures;
        f.board->ch1 = 200;
        f.ui().tick();
        QCOMPARE(f.speaker->spoken.count(QStringLiteral("overrange")) + f.speaker->failures - failures > overranges, speechFails);
        f.ui().noAlarm();  // off at once, not at the next tick
        QVERIFY(!f.ui().isShown(Part::AlarmMark));
        QVERIFY(!f.ui().isShown(Part::AlarmLimits));
    }

    // The new labels stand where no control of the window is, inside the
    // client area, and the controls keep their places.
    void newLabelsCoverNoControl()
    {
        BoardFixture f;
        f.ui().setHi(Localised(QStringLiteral("3.0")));
        f.board->ch1 = 200;
        f.ui().tick();
        const QRect client(QPoint(0, 0), f.ui().widget(Part::Client)->size());
        const QRect readout1 = f.ui().bounds(Part::Readout1);
        // Beside channel 1's readout; while the calibration box is open, below it.
        for (bool calibrating : {false, true}) {
            if (calibrating)
                f.ui().showCalibration();
            for (Part label : {Part::AlarmLimits, Part::AlarmMark, Part::RunStatus}) {
                const QRect r = f.ui().bounds(label);
                QVERIFY2(client.contains(r), qPrintable(f.ui().name(label)));
                for (const QRect& control : ControlBounds(f.ui()))
                    QVERIFY2(!r.intersects(control) || (control == f.ui().bounds(Part::CalibrationBox) && !calibrating),
                             qPrintable(f.ui().name(label)));
            }
            if (!calibrating) {
                for (Part label : {Part::AlarmLimits, Part::AlarmMark}) {
                    const QRect r = f.ui().bounds(label);
                    QVERIFY(r.right() < readout1.left() && r.top() >= readout1.top() && r.bottom() <= readout1.bottom());
                }
            }
        }
        f.ui().storeCalibration();
        QCOMPARE(f.ui().bounds(Part::AlarmLimits).top(), 8);
        QCOMPARE(f.ui().bounds(Part::Readout1), QRect(408, 0, 520, 100));
        QCOMPARE(f.ui().bounds(Part::RunPanel), QRect(555, 402, 373, 112));
    }

    // ---- what is on screen

    void statusLineNamesTheRunAndWhereSaveWrote()
    {
        KeptFixture f;
        f.form->show();
        QCOMPARE(f.ui().text(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        f.ui().setRecordCount(10);
        const QString recBefore = lumetra::DateTimeText(QDateTime::currentMSecsSinceEpoch());
        f.ui().rec();
        const QString recAfter = lumetra::DateTimeText(QDateTime::currentMSecsSinceEpoch());
        f.ui().captureStep();
        f.ui().tick();
        // When REC was pressed, as the clock read just before or just after it.
        const QString running = QStringLiteral("Messung vom %1 läuft: 1 von 10 Datensätzen");
        const QString when = f.ui().text(Part::RunStatus) == running.arg(recAfter) ? recAfter : recBefore;
        QCOMPARE(f.ui().text(Part::RunStatus), running.arg(when));
        for (int k = 1; k < 10; ++k)
            f.ui().captureStep();
        f.ui().tick();
        QCOMPARE(f.ui().text(Part::RunStatus),
                 QStringLiteral("Messung vom %1 · 10 Datensätze · nicht gespeichert").arg(when));
        QCOMPARE(f.ui().description(Part::RunStatus), f.ui().text(Part::RunStatus));

        const QString path = f.folder.filePath(QStringLiteral("versuch.txt"));
        f.ui().save(path);
        const QString saved = QStringLiteral("Messung vom %1 · 10 Datensätze · gespeichert in %2")
                                  .arg(when, QDir::toNativeSeparators(path));
        QCOMPARE(f.ui().toolTip(Part::RunStatus), saved);  // whole, however long the path
        QCOMPARE(f.ui().description(Part::RunStatus), saved);
        // On one line or two, the path cut in its middle where it must be.
        const QString shown = QString(f.ui().text(Part::RunStatus)).replace(QLatin1Char('\n'), QStringLiteral(" · "));
        QVERIFY2(shown == saved || (shown.contains(QStringLiteral("…")) && shown.endsWith(QStringLiteral("versuch.txt"))),
                 qPrintable(shown));
        QVERIFY(f.prompts->infoTexts.isEmpty());  // no box to click away
        QVERIFY(f.prompts->errors.isEmpty());
        SaveScreenshot(f.ui(), "main-window-saved-run.png");

        f.ui().monitor();
        QCOMPARE(f.ui().text(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        f.openListed(0);
        QCOMPARE(f.ui().description(Part::RunStatus), saved);
    }

    // A 32000-record file at 10 ms: the status line names the file, the
    // plot's header its count and interval, not the up-downs' 300 at 200 ms.
    void dataFileIsNamedAndItsHeaderShown()
    {
        KeptFixture f;
        f.form->show();
        lumetra::Run run;
        const qint64 taken = QDateTime::currentMSecsSinceEpoch();
        run.begin(lumetra::RunStart{lumetra::RunKind::Timed, 32000, 10, 0, 0.01965, lumetra::Unit::Volt, taken},
                  lumetra::SampleRecord{});
        lumetra::SampleRecord low;
        low.Ch1 = low.Ch2 = low.Ch3 = low.Ch4 = 12;
        for (int i = 1; i <= 32000; ++i)
            run.store(i, low, true);
        run.finish(lumetra::RunStanding::Ended, 32000);
        const QString path = f.folder.filePath(QStringLiteral("lang.txt"));
        QVERIFY(lumetra::WriteDataFile(path, run, low, f.form->decimalSeparator()).ok());
        QCOMPARE(f.ui().text(Part::RecordCount), QStringLiteral("300"));

        f.openFile(path);
        const QString status = f.ui().description(Part::RunStatus);
        QVERIFY2(status.startsWith(QStringLiteral("Messdatei vom ")), qPrintable(status));
        QVERIFY2(status.endsWith(QStringLiteral(" · 32000 Datensätze · aus %1").arg(QDir::toNativeSeparators(path))),
                 qPrintable(status));
        QCOMPARE(f.ui().text(Part::RecordCount), QStringLiteral("300"));

        // The header strip as a frame of 32000 records at 10 ms draws it.
        auto reference = std::make_unique<lumetra::ModuleState>();
        reference->RecordCount = 32000;
        reference->IntervalMs = 10;
        lumetra::PlotCanvas expected;
        lumetra::RepaintPlot(expected, *reference, lumetra::FinishedColour, false);
        const QRect header(0, 0, lumetra::PlotWidth, 20);
        QCOMPARE(f.ui().plotImage().copy(header), expected.image.copy(header));
    }

    // "Angezeigte Messung löschen…": the run goes from the screen as with
    // MONITOR; the status line says the live display is back.
    void deletedRunLeavesTheScreen()
    {
        KeptFixture f;
        f.form->show();
        f.run(10);
        f.run(20);
        f.openListed(1);
        QVERIFY(f.showsFinishedRun());
        f.ui().recentRunsMenu();
        QVERIFY(f.ui().isEnabled(Part::DeleteShownRunItem));
        f.ui().deleteShownRun();
        QVERIFY(!f.ui().isEnabled(Part::Save));
        QVERIFY(f.ui().isShown(Part::MonitorLamp) && !f.ui().isShown(Part::FinishedLamp));
        QVERIFY(!f.ui().isShown(Part::SinceRec) && !f.ui().isShown(Part::TimeLeft));
        QVERIFY(f.ui().isChecked(Part::Monitor));
        QCOMPARE(f.ui().text(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QCOMPARE(f.ui().plotImage().pixel(350, 240), lumetra::MonitorColour.rgb());
        QVERIFY(!f.ui().isViewRunEnabled());
        f.ui().recentRunsMenu();
        QVERIFY(!f.ui().isEnabled(Part::DeleteShownRunItem));
        f.ui().tick();  // the live display runs on
        QCOMPARE(f.ui().text(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
        QVERIFY(!f.ui().isEnabled(Part::Save));
    }

    // Before any port is chosen there is no live display to go back to: the
    // window is as it started.
    void deletedBeforeAPortLeavesTheStartWindow()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("data"));
        {
            KeptFixture earlier(true, data);
            earlier.run(10);
            earlier.ui().monitor();  // filed among the kept runs
        }
        KeptFixture f(false, data);
        QVERIFY(!f.ui().isShown(Part::RunPanel));
        QCOMPARE(f.listed().size(), 1);
        f.openListed(0);
        QVERIFY(f.ui().isShown(Part::RunPanel) && f.ui().isEnabled(Part::Save));
        QVERIFY2(f.ui().description(Part::RunStatus).contains(QStringLiteral("10 Datensätze")),
                 qPrintable(f.ui().description(Part::RunStatus)));
        f.ui().deleteShownRun();
        QVERIFY(f.prompts->errors.isEmpty());
        QVERIFY(!f.ui().isShown(Part::RunPanel));
        QVERIFY(f.ui().isShown(Part::PortList));
        QVERIFY(!f.ui().isShown(Part::RunStatus));
        QVERIFY(!f.ui().isEnabled(Part::Save));
        QCOMPARE(f.ui().plotImage().pixel(350, 240), lumetra::WindowColour.rgb());
        QVERIFY(f.listed() == QStringList{QStringLiteral("(keine)")});
        // The port is chosen afterwards as at any start.
        f.ui().chooseCom(1);
        f.ui().tick();
        QCOMPARE(f.ui().text(Part::RunStatus), QStringLiteral("Live-Anzeige: keine Messung auf dem Bildschirm"));
    }

    // Opened as the user opens it: deleting the saved runs is offered only
    // once one of the kept runs was saved, and never while a run records;
    // the list itself only once something is kept.
    void deleteSavedRunsIsOfferedWhenItCanDoSomething()
    {
        KeptFixture f;
        f.form->show();
        QVERIFY(f.ui().popUpFileMenu());
        QVERIFY(!f.ui().isEnabled(Part::RecentRunsItem));
        f.run(10);
        QVERIFY(f.ui().popUpFileMenu());
        QVERIFY(f.ui().isEnabled(Part::RecentRunsItem));
        f.run(20);
        QCOMPARE(f.listed().size(), 2);
        f.ui().recentRunsMenu();
        QVERIFY(!f.ui().isEnabled(Part::DeleteSavedRunsItem));

        f.save(QStringLiteral("zwanzig.txt"));
        f.ui().recentRunsMenu();
        QVERIFY(f.ui().isEnabled(Part::DeleteSavedRunsItem));

        f.ui().rec();
        f.ui().recentRunsMenu();
        QVERIFY(!f.ui().isEnabled(Part::DeleteSavedRunsItem));
        QVERIFY(!f.ui().isEnabled(Part::DeleteShownRunItem));
        QVERIFY(!f.ui().isOpenDataFileEnabled());
        QVERIFY(!f.ui().isEnabled(Part::RecentRunsItem));
        f.ui().stop();
        f.ui().tick();

        f.ui().deleteSavedRuns();
        f.ui().recentRunsMenu();
        QVERIFY(!f.ui().isEnabled(Part::DeleteSavedRunsItem));
    }
};

QTEST_MAIN(StatusTest)
#include "tst_app_status.moc"
