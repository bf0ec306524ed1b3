// A board Lumetra knows by its USB identifiers (an Arduino Uno or Nano): its
// COM item names it, and opening its port restarts it, so the first seconds'
// missing answers say that the board is starting, and are not announced as a
// lost link. Scripted line and speaker.
#include "com_seams.h"
#include "com_table.h"
#include "engine.h"
#include "form_fixture.h"
#include "link_status.h"
#include "notice_line.h"

#include <QtTest>

using lumetra::UsbId;

namespace {

constexpr UsbId Uno{0x2341, 0x0043};
constexpr UsbId Ch340{0x1a86, 0x7523};
constexpr UsbId Ftdi{0x0403, 0x6001};
constexpr UsbId Pl2303{0x067b, 0x2303};

void AnsweringBoard(FakeSerialLine& l)
{
    l.setBoard(lumetra::SingleShotBoardReply, QByteArray("\x33\x20\x30\x40", 4));
}

void SilentBoard(FakeSerialLine& l)
{
    l.board = nullptr;
}

bool IsNoBoardNotice(const QString& notice)
{
    return notice.contains(QStringLiteral("antwortet kein Interface"));
}

}  // namespace

Q_DECLARE_METATYPE(lumetra::UsbId)

class BoardRestartTest : public QObject {
    Q_OBJECT

private slots:
    void comItemNamesTheBoard_data()
    {
        QTest::addColumn<UsbId>("id");
        QTest::addColumn<QString>("toolTip");
        // The port's kind comes first, then the board it names.
        const QString device = QStringLiteral("/nonexistent/ttyACM0 - USB Serial (USB-Adapter)");
        QTest::newRow("Uno") << Uno << device + " · Arduino Uno (USB 2341:0043)";
        QTest::newRow("CH340") << Ch340 << device + " · Arduino Nano oder Nachbau mit CH340 (USB 1a86:7523)";
        QTest::newRow("FTDI") << Ftdi << device + " · Arduino Nano mit FTDI-Chip oder FTDI-Adapter (USB 0403:6001)";
        QTest::newRow("another adapter") << Pl2303 << device;
        QTest::newRow("no identifiers") << UsbId{} << device;
    }

    void comItemNamesTheBoard()
    {
        QFETCH(UsbId, id);
        QFETCH(QString, toolTip);
        QList<lumetra::SystemPort> ports{{QStringLiteral("ttyACM0"), QStringLiteral("/nonexistent/ttyACM0"),
                                          QStringLiteral("USB Serial"), id.known(), id}};
        FormFixture f(false);
        f.alterSeams = [&ports](FormSeams& seams) {
            auto keepLine = seams.makeSerialLine;
            UseLiveComTable(seams, std::make_shared<lumetra::LiveComTable>(lumetra::NamedDevices{},
                                                                            [&ports] { return ports; }));
            seams.makeSerialLine = keepLine;
        };
        f.make();
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItem(1).toolTip, toolTip);
        QCOMPARE(f.ui().comItem(1).statusTip, toolTip);
    }

    // Chosen again after it answered, the board restarts: its silent ticks
    // read " ? " and blink as ever, the notice says it is starting, nothing
    // is spoken; its first answer ends the notice, still without a word.
    void restartAfterOpeningIsNoLostLink_data()
    {
        QTest::addColumn<UsbId>("id");
        QTest::newRow("Uno") << Uno;
        QTest::newRow("CH340") << Ch340;
        QTest::newRow("FTDI") << Ftdi;
    }

    void restartAfterOpeningIsNoLostLink()
    {
        QFETCH(UsbId, id);
        FormFixture f;
        f.configureLine = [id](FakeSerialLine& l) {
            l.usb = id;
            AnsweringBoard(l);
        };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        QCOMPARE(ui.linkText(), lumetra::LinkOkText);
        QVERIFY(f.speaker->spoken.isEmpty());

        f.configureLine = [id](FakeSerialLine& l) {
            l.usb = id;
            SilentBoard(l);
        };
        ui.chooseCom(1);
        for (int tick = 1; tick < lumetra::BoardStartPolls; ++tick) {
            ui.tick();
            QCOMPARE(ui.linkText(), lumetra::LinkMissingText);
            QCOMPARE(ui.notice().text, QStringLiteral("Die Platine startet neu …"));
            // The readouts show the simulation, not the board's last reading: channels 2 to 4 at 0.
            const std::array<int, 4> shown = ui.readoutCounts(0.01965);
            QCOMPARE((std::array<int, 3>{shown[1], shown[2], shown[3]}), (std::array<int, 3>{0, 0, 0}));
        }
        QVERIFY(f.speaker->spoken.isEmpty());

        AnsweringBoard(*f.line);
        ui.tick();
        QCOMPARE(ui.linkText(), lumetra::LinkOkText);
        QCOMPARE(ui.notice().text, QString());
        QVERIFY(f.speaker->spoken.isEmpty());
    }

    // A board that does not come back: once the start time is over the
    // notice says that no board answers, and the lost link is spoken.
    void boardThatStaysSilentIsMissingAfterTheStart()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) {
            l.usb = Uno;
            AnsweringBoard(l);
        };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        QCOMPARE(ui.linkText(), lumetra::LinkOkText);
        f.configureLine = [](FakeSerialLine& l) {
            l.usb = Uno;
            SilentBoard(l);
        };
        ui.chooseCom(1);
        for (int tick = 0; tick < lumetra::BoardStartPolls; ++tick)
            ui.tick();
        QCOMPARE(ui.notice().text, QStringLiteral("Die Platine startet neu …"));
        QVERIFY(f.speaker->spoken.isEmpty());

        ui.tick();
        QVERIFY(IsNoBoardNotice(ui.notice().text));
        QCOMPARE(f.speaker->spoken, QStringList{"missing interface"});
    }

    // Once the board answered, a later silence is a lost link at once: the
    // start is over.
    void silenceAfterTheFirstAnswerIsALostLink()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) {
            l.usb = Uno;
            AnsweringBoard(l);
        };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        SilentBoard(*f.line);
        ui.tick();
        QVERIFY(IsNoBoardNotice(ui.notice().text));
        QCOMPARE(f.speaker->spoken, QStringList{"missing interface"});
    }

    // A port Lumetra does not know as such a board says no board at its first silent tick.
    void otherPortsSayNoBoardAtOnce()
    {
        FormFixture f;
        f.configureLine = [](FakeSerialLine& l) {
            l.usb = Pl2303;
            SilentBoard(l);
        };
        WindowDriver ui = f.ui();
        ui.chooseCom(1);
        ui.tick();
        QVERIFY(IsNoBoardNotice(ui.notice().text));
        QCOMPARE(f.speaker->spoken, QStringList{"missing interface"});
    }
};

QTEST_MAIN(BoardRestartTest)
#include "tst_app_board_restart.moc"
