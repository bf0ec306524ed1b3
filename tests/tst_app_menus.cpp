// Alarms, calibration, info, links and quitting through the window.
#include "contact.h"
#include "form_fixture.h"
#include "slow_speaker.h"

#include <QFile>
#include <QLocale>
#include <QTimer>
#include <QApplication>
#include <QInputDialog>
#include <QtTest>

#include <algorithm>

using Op = FakeSerialLine::Op;
using Part = WindowDriver::Part;

namespace {

// Drives the window through WindowDriver and checks alarm limits, calibration, info boxes, links
// and quitting. Every test builds its own fixture, acts through the driver, then reads the form's
// state and what the fake speaker, prompts, URL opener and serial line recorded. The board's bytes
// are set through configureLine before chooseCom, and a different speaker before the form is made.
// The tests mostly call tick() themselves; the one with the slow voice waits on running timers.
// The calibration tests share the file REROR.cal in the working directory.
QList<QByteArray> calLines()
{
    QFile file(QStringLiteral("REROR.cal"));
    // A file that cannot be opened gives an empty list, and value(0) of that is an empty array, so
    // the comparison fails instead of reading past the end. The bytes are split at the line feed
    // alone, which leaves the carriage return on the line.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

}  // namespace

class MenusTest : public QObject {
    Q_OBJECT

private slots:
    void thresholdsAcceptNumbersAndReportTheRest()
    {
        FormFixture f;
        WindowDriver ui = f.ui();
        // The limits in force stand beside channel 1's readout while an alarm is set.
        ui.setHi(QStringLiteral(" 3.0 "));
        QCOMPARE(ui.text(Part::AlarmLimits), Localised(QStringLiteral("HI 3.00 V\nLO 0.00 V")));
        QVERIFY(ui.isShown(Part::AlarmLimits));

        ui.noAlarm();
        QVERIFY(!ui.isShown(Part::AlarmLimits));

        ui.setLo(QStringLiteral("abc"));
        QCOMPARE(f.prompts->errors, QStringList{QStringLiteral("\"abc\" is an invalid float")});
        QVERIFY(!ui.isShown(Part::AlarmLimits));

        ui.askLo();  // cancelled: the empty text
        QCOMPARE(f.prompts->errors.last(), QStringLiteral("\"\" is an invalid float"));
        QVERIFY(!ui.isShown(Part::AlarmLimits));

        // HI outlived NO Alarm and the refused LO texts.
        ui.setLo(QStringLiteral("0.5"));
        QCOMPARE(ui.text(Part::AlarmLimits), Localised(QStringLiteral("HI 3.00 V\nLO 0.50 V")));
    }

    void alarmTripsOnceAndRepeats()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x99\x00\x00\x00", 4)); };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.setHi(QStringLiteral("3"));
        ui.tick();  // 153 counts = 3.006 V
        QCOMPARE(f.speaker->spoken, (QStringList{"channel 1", "overrange"}));
        QVERIFY(ui.isRepeatingAlarms());
        // A second tick with the same reading adds no phrase. The repetition speaks both phrases
        // once more, so 2 becomes 4.
        ui.tick();
        QCOMPARE(f.speaker->spoken.size(), 2);
        ui.repeatAlarms();
        QCOMPARE(f.speaker->spoken.size(), 4);
        ui.noAlarm();
        QVERIFY(!ui.isRepeatingAlarms());
    }

    // A voice that takes 5 s per phrase, both alarms tripped: the repetitions
    // that fall due meanwhile add nothing, and NO Alarm silences what waits.
    void alarmSpeechCannotPileUp()
    {
        FormFixture f(false);
        SlowSpeaker* slow = nullptr;
        f.makeSpeaker = [&slow] {
            auto s = std::make_unique<SlowSpeaker>(5000);
            slow = s.get();
            return s;
        };
        f.make();
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x80\x33\x00\x00", 4)); };
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        ui.chooseCom(1);  // the display tick runs from here on
        ui.setHi(QStringLiteral("1"));
        ui.setLo(QStringLiteral("4"));  // 2.52 V is above HI 1 V and below LO 4 V

        // All that waits for the voice: the speaker's queue and what is not yet handed to it.
        const auto waitingSpeech = [&] { return slow->queued() + w.announcer().waitingPhrases(); };
        int mostInSpeaker = 0;
        int mostWaiting = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            mostInSpeaker = std::max(mostInSpeaker, int(slow->queued().size()));
            mostWaiting = std::max(mostWaiting, int(waitingSpeech().size()));
        });
        watch.start(50);

        // Both alarms announced: the four phrases asked for and spoken.
        QTRY_VERIFY_WITH_TIMEOUT(slow->asked.size() == 4 && waitingSpeech().isEmpty() && !slow->isBusy(), 30000);
        QCOMPARE(slow->asked, (QStringList{"channel 1", "overrange", "channel 1", "underrange"}));
        QTRY_VERIFY(ui.isRepeatingAlarms());

        for (int k = 0; k < 5; ++k) {
            ui.repeatAlarms();
            QTest::qWait(100);
        }
        QCOMPARE(waitingSpeech(), (QStringList{"channel 1", "overrange", "channel 1", "underrange"}));
        QCOMPARE(mostInSpeaker, 1);
        QCOMPARE(mostWaiting, 4);

        const int asked = int(slow->asked.size());
        ui.noAlarm();
        QCOMPARE(waitingSpeech(), QStringList{"channel 1"});  // being spoken; it ends normally
        QVERIFY(!ui.isRepeatingAlarms());
        QTRY_VERIFY_WITH_TIMEOUT(!slow->isBusy(), 6000);
        QTest::qWait(700);  // two more ticks
        QCOMPARE(int(slow->asked.size()), asked);
        QVERIFY(!w.announcer().isBusy());
    }

    void alarmThatFailsWhileSpokenIsAnnouncedAtTheNextTick()
    {
        FormFixture f;
        f.speaker->holdPhrases = true;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x99\x00\x00\x00", 4)); };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.setHi(QStringLiteral("3"));
        ui.tick();
        QCOMPARE(f.speaker->spoken, QStringList{"channel 1"});

        f.speaker->failPending();
        // Said in the notice line, not in a box; it goes once a phrase is spoken.
        QTRY_VERIFY2(ui.notice().text.contains(QStringLiteral("Sprachausgabe nicht verfügbar (speaking failed).")),
                     qPrintable(ui.notice().text));
        QVERIFY(!ui.isRepeatingAlarms());  // not announced: the next tick tries again
        ui.tick();
        QCOMPARE(f.speaker->spoken, (QStringList{"channel 1", "channel 1"}));
        ui.tick();  // pending: not asked again
        QCOMPARE(f.speaker->spoken.size(), 2);

        f.speaker->finishAll();
        f.speaker->finishAll();
        ui.tick();
        QVERIFY(ui.isRepeatingAlarms());
        QCOMPARE(f.speaker->spoken, (QStringList{"channel 1", "channel 1", "overrange"}));
        QTRY_VERIFY2(!ui.notice().text.contains(QStringLiteral("Sprachausgabe")), qPrintable(ui.notice().text));
        QVERIFY(f.prompts->errors.isEmpty());
    }

    // Speech that fails as QTextToSpeech does without an audio device (Error
    // about 20 ms after say()): the first failure after start is said in the
    // notice line, with its reason, once; later ones are tried again silently;
    // no box appears, and what the user types reaches the box they opened.
    // Ticking "Sprachausgabe CH1" asks for speech: its failure is said again.
    void aMissingSpeechServiceIsSaidOnceNotInABox()
    {
        FormFixture f;
        f.speaker->failAfterMs = 20;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x99\x00\x00\x00", 4)); };
        f.form->show();
        WindowDriver ui = f.ui();
        const QString said = QStringLiteral("Sprachausgabe nicht verfügbar (Playback: kein Audiogerät). Alarme und Werte "
                                            "stehen weiter im Fenster.");
        ui.chooseCom(1);
        ui.setHi(QStringLiteral("0.1"));  // tripped at every tick, so tried again at every tick
        QTRY_VERIFY2(ui.notice().text.contains(said), qPrintable(ui.notice().text));

        // Meanwhile the user opens "Set LO" and types into it.
        QStringList modals;
        QTimer typing;
        const int failuresBefore = f.speaker->failures;
        connect(&typing, &QTimer::timeout, &typing, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (!modals.contains(QString::fromLatin1(modal->metaObject()->className())))
                modals << QString::fromLatin1(modal->metaObject()->className());
            auto* box = qobject_cast<QInputDialog*>(modal);
            if (!box || f.speaker->failures < failuresBefore + 2)
                return;  // typed once speech failed twice more with the box open
            typing.stop();
            QTest::keyClicks(QApplication::focusWidget(), Localised(QStringLiteral("1.5")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        typing.start(10);
        f.prompts->realTextInput = true;
        ui.askLo();
        f.prompts->realTextInput = false;

        QCOMPARE(modals, QStringList{QStringLiteral("QInputDialog")});
        QVERIFY2(ui.text(Part::AlarmLimits).contains(Localised(QStringLiteral("LO 1.50 V"))), qPrintable(ui.text(Part::AlarmLimits)));
        QVERIFY(f.speaker->failures >= failuresBefore + 2);
        QCOMPARE(ui.notice().text.count(QStringLiteral("Sprachausgabe")), 1);
        QVERIFY2(f.prompts->errors.isEmpty(), qPrintable(f.prompts->errors.join(QLatin1Char('\n'))));
        QVERIFY(f.prompts->infoTexts.isEmpty());

        // Speech that works again takes it away; failing later is silent.
        ui.noAlarm();
        f.speaker->failAfterMs = -1;
        ui.setHi(QStringLiteral("0.1"));
        QTRY_VERIFY(f.speaker->spoken.endsWith(QStringLiteral("overrange")));
        QTRY_VERIFY2(!ui.notice().text.contains(QStringLiteral("Sprachausgabe")), qPrintable(ui.notice().text));
        ui.noAlarm();
        f.speaker->failAfterMs = 20;
        int failures = f.speaker->failures;
        ui.setHi(QStringLiteral("0.1"));
        QTRY_VERIFY(f.speaker->failures >= failures + 2);
        QVERIFY2(!ui.notice().text.contains(QStringLiteral("Sprachausgabe")), qPrintable(ui.notice().text));

        // Asked for: ticking "Sprachausgabe CH1" says the next failure again.
        ui.noAlarm();
        failures = f.speaker->failures;
        ui.speakChannel1(true);
        QTRY_VERIFY2(ui.notice().text.contains(said), qPrintable(ui.notice().text));
        QVERIFY(f.speaker->failures > failures);
        QCOMPARE(ui.notice().text.count(QStringLiteral("Sprachausgabe")), 1);
        QVERIFY(f.prompts->errors.isEmpty());
    }

    void calibrationBoxStepsAndStores()
    {
        FormFixture f;
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.showCalibration();
        QVERIFY(ui.isShown(Part::CalibrationBox) && ui.isShown(Part::CalibrationUpDown) && ui.isShown(Part::CalibrationOk));
        for (int k = 0; k < 3; ++k)
            ui.stepCalibration(false);
        QCOMPARE(ui.position(Part::CalibrationUpDown), 97);
        ui.storeCalibration();
        QVERIFY(!ui.isShown(Part::CalibrationBox));
        const QString sep = QLocale::system().decimalPoint();
        QCOMPARE(calLines().value(0), Localised("0.01950\r").toLatin1());

        // Reopened, the up-down continues where it was left.
        ui.showCalibration();
        QCOMPARE(ui.position(Part::CalibrationUpDown), 97);
        ui.stepCalibration(true);
        QCOMPARE(f.factorInForce(), 0.01955);  // in force at once, stored or not
    }

    void calibrationStoreFailureKeepsTheBoxOpen()
    {
        FormFixture f;
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.showCalibration();
        ui.stepCalibration(true);
        QFile::remove(QStringLiteral("REROR.cal"));
        QVERIFY(QDir().mkdir(QStringLiteral("REROR.cal")));  // a folder of that name cannot be written
        ui.storeCalibration();
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(ui.isShown(Part::CalibrationBox));
        QCOMPARE(f.factorInForce(), 0.01970);
    }

    void infoBoxesAndLinks()
    {
        FormFixture f;
        WindowDriver ui = f.ui();
        ui.about();
        QCOMPARE(f.prompts->infoCaptions.last(), QStringLiteral("Last Edition  "));
        const QStringList about = f.prompts->infoTexts.last().split(QLatin1Char('\n'));
        QCOMPARE(about.size(), 3);
        QCOMPARE(about[0], QStringLiteral("Lumetra"));
        QVERIFY(about[2].startsWith(QStringLiteral("Please send bug reports to ")));
        QVERIFY(about[2].endsWith(QLatin1Char('.')));

        ui.kitInfo();
        QCOMPARE(f.prompts->infoCaptions.last(), QStringLiteral("Lumetra  "));
        const QStringList kit = f.prompts->infoTexts.last().split(QLatin1Char('\n'));
        QCOMPARE(kit.size(), 2);
        QVERIFY(kit[0].startsWith(QStringLiteral("Bausatz \"")) && kit[0].endsWith(QStringLiteral("\" erhältlich")));
        QVERIFY(kit[1].startsWith(QStringLiteral("bei ")) && !kit[1].contains(QStringLiteral("://")));

        ui.visitContact();
        ui.clickContactLink();
        ui.checkForUpdate();
        QCOMPARE(f.urls->opened.size(), 3);
        QCOMPARE(f.urls->opened[0], f.urls->opened[1]);
        QCOMPARE(f.urls->opened[2], QUrl(lumetra::contact::HomePageUrl));
    }

    void quitWithoutAPortTouchesNoLine()
    {
        FormFixture f;
        f.form->show();
        f.ui().quit();
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.linesMade, 0);
    }

    void quitClosesThePortAndStopsTheRun()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x01\x02\x03\x04", 4)); };
        // The reference is still read after quit(), so quitting may hide the form but must not
        // destroy it.
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        w.show();
        ui.chooseCom(1);
        ui.tick();
        ui.setIntervalMs(10);
        ui.rec();
        QVERIFY(w.captureTimerRunning());
        ui.quit();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.captureTimerRunning());
        QVERIFY(!ui.isTicking());
        // Counting the calls as well as checking the state makes a port closed twice fail here.
        QCOMPARE(f.line->count(Op::Close), 1);
        QVERIFY(!f.line->isOpen());
    }
};

QTEST_MAIN(MenusTest)
#include "tst_app_menus.moc"
