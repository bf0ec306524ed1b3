// Choosing a port and the display tick, with a scripted line and speaker.
#include "demo_pattern.h"
#include "form_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using Op = FakeSerialLine::Op;

namespace {

QRgb pixel(const TForm1& w, int x, int y) { return w.plot().image.pixel(x, y); }

void answeringBoard(FakeSerialLine& l, std::uint8_t identify = lumetra::StandardBoardReply)
{
    l.setBoard(identify, QByteArray("\x10\x20\x30\x40", 4));
}

}  // namespace

class PortTickTest : public QObject {
    Q_OBJECT

private slots:
    void choosingAPortGivesTheWorkingState_data()
    {
        QTest::addColumn<bool>("deviceExists");
        QTest::newRow("board attached") << true;
        QTest::newRow("device missing") << false;
    }

    void choosingAPortGivesTheWorkingState()
    {
        QFETCH(bool, deviceExists);
        FormFixture f;
        f.configureLine = [deviceExists](FakeSerialLine& l) {
            l.openSucceeds = deviceExists;
            answeringBoard(l);
        };
        TForm1& w = *f.form;
        w.ComItems[2]->trigger();  // COM&3

        QCOMPARE(f.line->openedName, QStringLiteral("COM3"));
        QCOMPARE(f.line->values(Op::Dtr), std::vector<int>{1});
        QCOMPARE(f.line->values(Op::Rts), std::vector<int>{1});
        QVERIFY(f.line->values(Op::Send).empty());  // nothing talks to the board yet
        QVERIFY(w.Label3->isHidden());
        for (QWidget* shown : {static_cast<QWidget*>(w.Panel1), static_cast<QWidget*>(w.GroupBox1),
                               static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Label2),
                               static_cast<QWidget*>(w.Label4), static_cast<QWidget*>(w.Label5)})
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        QVERIFY(w.SpeedButton6->isChecked());
        QVERIFY(w.SpeedButton6->isEnabled());
        QVERIFY(w.SpeedButton3->isEnabled());
        QVERIFY(!w.SpeedButton4->isEnabled());
        QVERIFY(!w.SpeedButton5->isEnabled());
        QVERIFY(!w.SpeedButton4->isHidden());
        QVERIFY(w.MenuItem23->isEnabled());
        QVERIFY(w.central->toolTip().isEmpty());
        QCOMPARE(w.Label8->text(), QStringLiteral(" -- "));
        QCOMPARE(w.StaticText6->text(), QStringLiteral("200"));
        QCOMPARE(w.StaticText8->text(), QStringLiteral("300"));
        QCOMPARE(w.StaticText7->text(), QStringLiteral("MESSDAUER: 00:01:00"));
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(w.Timer1->interval(), 333);
        QVERIFY(!f.state().PortClosed);
        QVERIFY(f.prompts->errors.isEmpty());
        // Light yellow plot with the welcome text; the demo pattern's traces on it.
        QCOMPARE(pixel(w, 350, 240), QColor(255, 255, 239).rgb());
        QVERIFY(!w.SeparatorLine->isHidden());

        w.Timer1Timer();
        QCOMPARE(w.Label8->text(), deviceExists ? QStringLiteral(" OK ") : QStringLiteral(" ? "));
    }

    void choosingTheSamePortTwiceClosesItFirst()
    {
        FormFixture f;
        auto journal = std::make_shared<std::vector<std::pair<int, Op>>>();
        f.configureLine = [journal, &f](FakeSerialLine& l) {
            answeringBoard(l);
            const int lineNo = f.linesMade;
            l.observer = [journal, lineNo](const FakeSerialLine::Call& c) { journal->emplace_back(lineNo, c.op); };
        };
        f.form->MenuItem8Click();
        f.form->MenuItem8Click();
        QCOMPARE(f.linesMade, 2);
        // The first line was closed before the second one was opened.
        const auto firstClose = std::find(journal->begin(), journal->end(), std::make_pair(1, Op::Close));
        const auto secondOpen = std::find(journal->begin(), journal->end(), std::make_pair(2, Op::Open));
        QVERIFY(firstClose != journal->end());
        QVERIFY(secondOpen != journal->end());
        QVERIFY(firstClose < secondOpen);
        QVERIFY(f.line->isOpen());
        QCOMPARE(f.line->openedName, QStringLiteral("COM2"));
    }

    void minimalCircuitShowsUntilThePointerEnters()
    {
        FormFixture f;
        TForm1& w = *f.form;
        w.MenuItem22->trigger();
        QVERIFY(!w.Image2->isHidden());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(w.Image2, &enter);
        QVERIFY(w.Image2->isHidden());
        w.MenuItem22->trigger();
        QVERIFY(!w.Image2->isHidden());
    }

    void ticksWithoutABoardBlinkAndSpeakOnce()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.board = nullptr; };
        TForm1& w = *f.form;
        w.MenuItem7Click();
        w.UpDown1->setEnabled(false);

        w.Timer1Timer();
        QCOMPARE(w.Label8->text(), QStringLiteral(" ? "));
        QVERIFY(w.Label8->isHidden());  // odd tick count
        QCOMPARE(f.speaker->spoken, QStringList{"missing interface"});
        QVERIFY(f.state().DemoMode);
        QVERIFY(w.UpDown1->isEnabled());
        // The simulated channel 1 at trace position 6 went into record 0; the others are 0.
        QCOMPARE(int(f.state().Samples[0].Ch1), lumetra::SimulatedChannel1(6));
        QCOMPARE(int(f.state().Samples[0].Ch2), 0);

        w.Timer1Timer();
        QVERIFY(!w.Label8->isHidden());
        w.Timer1Timer();
        QVERIFY(w.Label8->isHidden());
        QCOMPARE(f.speaker->spoken.size(), 1);

        // The board starts answering as a board that offers the single shot.
        answeringBoard(*f.line, lumetra::SingleShotBoardReply);
        w.Timer1Timer();
        QCOMPARE(w.Label8->text(), QStringLiteral(" OK "));
        QVERIFY(!w.Label8->isHidden());
        QCOMPARE(f.speaker->spoken, (QStringList{"missing interface", "interface connected"}));
        QVERIFY(!f.state().DemoMode);
        QVERIFY(!w.SpeedButton1->isHidden());
        QCOMPARE(int(f.state().Samples[0].Ch1), 0x10);

        // Later answers of a standard board or none leave the single-shot button shown.
        answeringBoard(*f.line, lumetra::StandardBoardReply);
        w.Timer1Timer();
        f.line->board = nullptr;
        w.Timer1Timer();
        QVERIFY(!w.SpeedButton1->isHidden());
    }

    void firstOkAfterStartSpeaksNothingAndStopIsReleased()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { answeringBoard(l); };
        TForm1& w = *f.form;
        w.MenuItem7Click();
        w.SpeedButton4->setChecked(true);
        w.Timer1Timer();
        QCOMPARE(w.Label8->text(), QStringLiteral(" OK "));
        QVERIFY(f.speaker->spoken.isEmpty());
        QVERIFY(!w.SpeedButton4->isChecked());
        QCOMPARE(f.state().MonitorTickCount, 1);
    }

    void readoutsAndTitleFollowTheUnit()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\xff\x80\x00\xff", 4)); };
        TForm1& w = *f.form;
        const QString sep = QLocale::system().decimalPoint();
        w.MenuItem7Click();
        w.Timer1Timer();
        QCOMPARE(w.Label1->text(), Localised("5.01 V"));
        QCOMPARE(w.Label2->text(), Localised("2.52 V"));
        QCOMPARE(w.Label4->text(), Localised("0.00 V"));
        QCOMPARE(w.windowIconText(), Localised("    5.01 V    2.52 V"));
        QCOMPARE(w.windowTitle(), MainWindowTitle());
        QVERIFY(!w.Image7->isHidden());  // 255 lights the overrange indicator
        QVERIFY(w.Label11->isEnabled());

        w.MenuItem32->trigger();
        QVERIFY(w.MenuItem32->isChecked() && !w.MenuItem30->isChecked() && !w.MenuItem31->isChecked());
        w.Timer1Timer();
        QCOMPARE(w.Label1->text(), Localised("100.2°C"));
        QCOMPARE(w.Label4->text(), Localised("0.00 V"));
        QCOMPARE(w.Label5->text(), Localised("5.01 V"));

        w.MenuItem31->trigger();
        w.MenuItem30->trigger();
        QVERIFY(w.MenuItem30->isChecked() && !w.MenuItem31->isChecked() && !w.MenuItem32->isChecked());

        // The reset only works while lit; the next tick relights while the reading stays high.
        w.Label11Click();
        QVERIFY(w.Image7->isHidden());
        QVERIFY(!w.Label11->isEnabled());
        w.Timer1Timer();
        QVERIFY(!w.Image7->isHidden());
    }
};

QTEST_MAIN(PortTickTest)
#include "tst_app_port_tick.moc"
