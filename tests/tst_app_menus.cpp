// Alarms, calibration, info, links and quitting through the window.
#include "contact.h"
#include "form_fixture.h"
#include "slow_speaker.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using Op = FakeSerialLine::Op;

namespace {

QList<QByteArray> calLines()
{
    QFile file(QStringLiteral("REROR.cal"));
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
        TForm1& w = *f.form;
        f.prompts->textAnswers << QStringLiteral(" 3.0 ");
        w.MenuItem26->trigger();
        QCOMPARE(f.state().AlarmHi, 3.0);
        QVERIFY(f.state().AlarmMode);

        w.MenuItem28->trigger();
        QVERIFY(!f.state().AlarmMode);
        QCOMPARE(f.state().AlarmHi, 3.0);

        f.prompts->textAnswers << QStringLiteral("abc");
        w.MenuItem27->trigger();
        QCOMPARE(f.prompts->errors, QStringList{QStringLiteral("\"abc\" is an invalid float")});
        QCOMPARE(f.state().AlarmLo, 0.0);
        QVERIFY(!f.state().AlarmMode);

        w.MenuItem27->trigger();  // cancelled: the empty text
        QCOMPARE(f.prompts->errors.last(), QStringLiteral("\"\" is an invalid float"));
    }

    void alarmTripsOnceAndRepeats()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x99\x00\x00\x00", 4)); };
        TForm1& w = *f.form;
        w.MenuItem7Click();
        f.prompts->textAnswers << QStringLiteral("3");
        w.MenuItem26Click();
        w.Timer1Timer();  // 153 counts = 3.006 V
        QCOMPARE(f.speaker->spoken, (QStringList{"channel 1", "overrange"}));
        QVERIFY(w.Timer2->isActive());
        w.Timer1Timer();
        QCOMPARE(f.speaker->spoken.size(), 2);
        w.Timer2Timer();
        QCOMPARE(f.speaker->spoken.size(), 4);
        w.MenuItem28Click();
        QVERIFY(!w.Timer2->isActive());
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
        w.MenuItem7Click();  // the display tick runs from here on
        f.prompts->textAnswers << QStringLiteral("1") << QStringLiteral("4");
        w.MenuItem26->trigger();
        w.MenuItem27->trigger();  // 2.52 V is above HI 1 V and below LO 4 V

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

        QTRY_VERIFY_WITH_TIMEOUT(f.state().OverrangeActive && f.state().UnderrangeActive, 30000);
        QCOMPARE(slow->asked, (QStringList{"channel 1", "overrange", "channel 1", "underrange"}));
        QTRY_VERIFY(w.Timer2->isActive());

        for (int k = 0; k < 5; ++k) {
            w.Timer2Timer();
            QTest::qWait(100);
        }
        QCOMPARE(waitingSpeech(), (QStringList{"channel 1", "overrange", "channel 1", "underrange"}));
        QCOMPARE(mostInSpeaker, 1);
        QCOMPARE(mostWaiting, 4);

        const int asked = int(slow->asked.size());
        w.MenuItem28->trigger();
        QCOMPARE(waitingSpeech(), QStringList{"channel 1"});  // being spoken; it ends normally
        QVERIFY(!w.Timer2->isActive());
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
        TForm1& w = *f.form;
        w.MenuItem7Click();
        f.prompts->textAnswers << QStringLiteral("3");
        w.MenuItem26Click();
        w.Timer1Timer();
        QCOMPARE(f.speaker->spoken, QStringList{"channel 1"});

        f.speaker->failPending();
        QVERIFY(!f.state().OverrangeActive);
        QVERIFY(!w.Timer2->isActive());
        w.Timer1Timer();
        QCOMPARE(f.speaker->spoken, (QStringList{"channel 1", "channel 1"}));
        w.Timer1Timer();  // pending: not asked again
        QCOMPARE(f.speaker->spoken.size(), 2);

        f.speaker->finishAll();
        f.speaker->finishAll();
        QVERIFY(f.state().OverrangeActive);
        w.Timer1Timer();
        QVERIFY(w.Timer2->isActive());
        QCOMPARE(f.speaker->spoken, (QStringList{"channel 1", "channel 1", "overrange"}));
        QTRY_COMPARE(f.prompts->errors.size(), 1);  // the failure was reported
    }

    void aFailingSpeakerIsReportedOnce()
    {
        FormFixture f;
        f.speaker->failing = true;
        f.configureLine = [](FakeSerialLine& l) { l.board = nullptr; };
        TForm1& w = *f.form;
        w.MenuItem7Click();
        w.CheckBox1->setChecked(true);
        for (int k = 0; k < 6; ++k)
            w.Timer1Timer();
        QTRY_COMPARE(f.prompts->errors.size(), 1);
        QTest::qWait(20);
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.speaker->failures >= 3);  // the spoken value was tried again and again
        QCOMPARE(f.state().MonitorTickCount, 6);  // the ticks went on
    }

    void calibrationBoxStepsAndStores()
    {
        FormFixture f;
        TForm1& w = *f.form;
        w.MenuItem7Click();
        w.MenuItem23->trigger();
        QVERIFY(!w.GroupBox2->isHidden() && !w.UpDown5->isHidden() && !w.Button5->isHidden());
        for (int k = 0; k < 3; ++k)
            w.UpDown5->step(false);
        QCOMPARE(w.UpDown5->position(), 97);
        w.Button5->click();
        QVERIFY(w.GroupBox2->isHidden());
        const QString sep = QLocale::system().decimalPoint();
        QCOMPARE(calLines().value(0), Localised("0.01950\r").toLatin1());

        // Reopened, the up-down continues where it was left.
        w.MenuItem16Click();
        QCOMPARE(w.UpDown5->position(), 97);
        w.UpDown5->step(true);
        QVERIFY(qAbs(f.state().CalFactor - 0.01955) < 1e-12);
    }

    void calibrationStoreFailureKeepsTheBoxOpen()
    {
        FormFixture f;
        TForm1& w = *f.form;
        w.MenuItem7Click();
        w.MenuItem16Click();
        w.UpDown5->step(true);
        QFile::remove(QStringLiteral("REROR.cal"));
        QVERIFY(QDir().mkdir(QStringLiteral("REROR.cal")));  // a folder of that name cannot be written
        w.Button5Click();
        QCOMPARE(f.prompts->errors.size(), 1);
        QVERIFY(!w.GroupBox2->isHidden());
        QVERIFY(qAbs(f.state().CalFactor - 0.01970) < 1e-12);
    }

    void infoBoxesAndLinks()
    {
        FormFixture f;
        TForm1& w = *f.form;
        w.MenuItem19->trigger();
        QCOMPARE(f.prompts->infoCaptions.last(), QStringLiteral("Last Edition  "));
        const QStringList about = f.prompts->infoTexts.last().split(QLatin1Char('\n'));
        QCOMPARE(about.size(), 3);
        QCOMPARE(about[0], QStringLiteral("Lumetra"));
        QVERIFY(about[2].startsWith(QStringLiteral("Please send bug reports to ")));
        QVERIFY(about[2].endsWith(QLatin1Char('.')));

        w.MenuItem21->trigger();
        QCOMPARE(f.prompts->infoCaptions.last(), QStringLiteral("Lumetra  "));
        const QStringList kit = f.prompts->infoTexts.last().split(QLatin1Char('\n'));
        QCOMPARE(kit.size(), 2);
        QVERIFY(kit[0].startsWith(QStringLiteral("Bausatz \"")) && kit[0].endsWith(QStringLiteral("\" erhältlich")));
        QVERIFY(kit[1].startsWith(QStringLiteral("bei ")) && !kit[1].contains(QStringLiteral("://")));

        w.MenuItem20->trigger();
        w.Label10Click();
        w.MenuItem24->trigger();
        QCOMPARE(f.urls->opened.size(), 3);
        QCOMPARE(f.urls->opened[0], f.urls->opened[1]);
        QCOMPARE(f.urls->opened[2], QUrl(lumetra::contact::HomePageUrl));
    }

    void quitWithoutAPortTouchesNoLine()
    {
        FormFixture f;
        f.form->show();
        f.form->MenuItem5->trigger();
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.linesMade, 0);
    }

    void quitClosesThePortAndStopsTheRun()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x01\x02\x03\x04", 4)); };
        TForm1& w = *f.form;
        w.show();
        w.MenuItem7Click();
        w.Timer1Timer();
        SetIntervalMs(w, 10);
        w.SpeedButton3->click();
        QVERIFY(w.captureTimerRunning());
        w.MenuItem5Click();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.captureTimerRunning());
        QVERIFY(!w.Timer1->isActive());
        QCOMPARE(f.line->count(Op::Close), 1);
        QVERIFY(!f.line->isOpen());
    }
};

QTEST_MAIN(MenusTest)
#include "tst_app_menus.moc"
