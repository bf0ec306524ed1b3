// First contact with a board on the real serial line: a port another program
// holds, an adapter that holds replies back, and the simulated board chosen
// from the menu.
#include "board_window.h"

#include "link_status.h"

#include <QRegularExpression>
#include <QSerialPort>

#include <cerrno>
#include <csignal>

namespace {

using Part = WindowDriver::Part;

const QStringList ConstChannels{QStringLiteral("--ch1"), QStringLiteral("const:100"),
                                QStringLiteral("--ch2"), QStringLiteral("const:20"),
                                QStringLiteral("--ch3"), QStringLiteral("const:30"),
                                QStringLiteral("--ch4"), QStringLiteral("const:40")};

bool ProcessGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

class BoardContactTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    // A second opener holds the board's line (root passes the terminal's
    // exclusive mode, so a serial port object of the test holds it, as
    // another program would, by its lock).
    void portInUseIsNamedUntilItIsFree()
    {
        BoardWindow w;
        QVERIFY(w.board.start(ConstChannels));
        auto holder = std::make_unique<QSerialPort>(w.link);
        QVERIFY(holder->open(QIODevice::ReadWrite));
        w.make();
        w.form->show();

        w.chooseCom1();
        QVERIFY(RunUntil([&] { return w.ui().notice().seen(); }, 5000));  // the line thread opens it
        const QString text = w.ui().notice().text;
        // The holder is named from its lock: this test's own process.
        QCOMPARE(text, QStringLiteral("COM1 (%1) kann nicht geöffnet werden: Ein anderes Programm benutzt es: %2 (Prozess %3). "
                                      "Lumetra öffnet es, sobald das Programm es freigibt.")
                           .arg(w.link, QCoreApplication::applicationName())
                           .arg(QCoreApplication::applicationPid()));
        QCOMPARE(w.ui().notice().description, text);
        QVERIFY(w.waitForLink(lumetra::LinkMissingText));
        QVERIFY(w.ui().notice().seen());

        holder.reset();  // the other program lets go
        QVERIFY(w.waitForLink(lumetra::LinkOkText));
        QVERIFY(!w.ui().notice().seen());
        QCOMPARE(w.ui().readoutCount(1, 0.01965), 100);
    }

    // The board's line gone while chosen (pulled out): not present, until it
    // is back.
    void boardGoneIsNamedUntilItIsBack()
    {
        BoardWindow w;
        QVERIFY(w.board.start(ConstChannels));
        w.make();
        w.form->show();
        QVERIFY(w.chooseComAndWaitForLink(1));
        QVERIFY(!w.ui().notice().seen());

        // Pulled out: the board is gone and so is its link, as an adapter's
        // /dev/serial/by-id link goes.
        w.board.kill();
        QVERIFY(RunUntil([&] { return w.ui().notice().seen(); }, 5000));
        QVERIFY2(w.ui().notice().text.contains(QStringLiteral("Das Gerät ist nicht vorhanden")),
                 qPrintable(w.ui().notice().text));
        QCOMPARE(w.linkText(), lumetra::LinkMissingText);

        QVERIFY(w.board.start(ConstChannels));
        QVERIFY(w.waitForLink(lumetra::LinkOkText));
        QVERIFY(!w.ui().notice().seen());
    }

    // The simulated board holds its replies back as a USB adapter's latency
    // timer does: the window names the delay within a few ticks.
    void heldBackRepliesAreNamed_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::newRow("16 ms, an adapter's default") << 16;
        QTest::newRow("off") << 0;
    }

    void heldBackRepliesAreNamed()
    {
        QFETCH(int, holdMs);
        BoardWindow w;
        QVERIFY(w.board.start(ConstChannels + QStringList{QStringLiteral("--hold"), QString::number(holdMs)}));
        w.make();
        w.form->show();
        w.chooseCom1();
        if (holdMs == 0) {
            QVERIFY(w.waitForLink(lumetra::LinkOkText));
            QVERIFY(w.waitTicks(6));
            QVERIFY(!w.ui().notice().seen());
            return;
        }
        // Until the delay is measured the notice says that no board answers;
        // then the delay takes its place, the cause in place of the symptom.
        QVERIFY(RunUntil(
            [&] { return w.ui().notice().seen() && !w.ui().notice().text.contains(QStringLiteral("kein Interface")); },
            6 * DisplayTickMs + 1000));
        const QString text = w.ui().notice().text;
        const QRegularExpressionMatch about =
            QRegularExpression(QStringLiteral("^Der Adapter an COM1 \\(.*\\) verzögert Antworten um etwa (\\d+) ms;"))
                .match(text);
        QVERIFY2(about.hasMatch(), qPrintable(text));
        const int named = about.captured(1).toInt();
        QVERIFY2(named >= holdMs && named <= holdMs + 60, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Latenz-Timer auf 1 ms")));
        QCOMPARE(w.ui().notice().description, text);
        QCOMPARE(w.linkText(), lumetra::LinkMissingText);  // the link test still misses the answer
    }

    // "&Simulation" with no other port: the simulated board starts, answers,
    // and ends with the next port choice and with the window.
    void simulationFromTheMenu()
    {
        RealLineWindow w;
        w.boardSimProgram = BoardSim::program();
        w.make();
        w.form->show();
        QCOMPARE(w.ui().text(Part::SimulationItem), QStringLiteral("&Simulation"));
        QVERIFY(w.ui().isEnabled(Part::SimulationItem));
        QVERIFY(w.ui().statusTip(Part::SimulationItem).contains(QStringLiteral("simulierte Platine")));
        const QStringList comMenu = w.ui().comMenu();
        QCOMPARE(comMenu.indexOf(QStringLiteral("&Simulation")), comMenu.indexOf(QStringLiteral("COM&8")) + 1);

        w.ui().chooseSimulation();
        const qint64 first = w.form->simulatedBoard().pid();
        QVERIFY(first > 0);
        QVERIFY(w.waitForLink(lumetra::LinkOkText, 3000));
        QVERIFY(RunUntil([&] { return w.ui().readout(3).endsWith(QStringLiteral(" V")) && w.ui().readoutCount(3, 0.01965) == 128; }, 3000));  // its steady channel 3
        QVERIFY(w.ui().readout(3) != QStringLiteral("-,-- V"));
        QVERIFY(!w.ui().notice().seen());

        w.ui().chooseUnlistedCom(1);  // COM1, as its item does
        QVERIFY(ProcessGone(first));

        w.ui().chooseSimulation();
        const qint64 second = w.form->simulatedBoard().pid();
        QVERIFY(w.waitForLink(lumetra::LinkOkText, 3000));
        w.form.reset();
        QVERIFY(ProcessGone(second));
    }

    void simulationNeedsTheProgram()
    {
        RealLineWindow w;
        w.make();
        QVERIFY(!w.ui().isEnabled(Part::SimulationItem));
        QVERIFY(w.ui().statusTip(Part::SimulationItem).contains(QStringLiteral("nicht installiert")));
    }
};

QTEST_MAIN(BoardContactTest)
#include "tst_app_board_contact.moc"
