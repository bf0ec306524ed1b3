// First contact with a board on the real serial line: a port another program
// holds, an adapter that holds replies back, and the simulated board chosen
// from the menu.
#include "board_window.h"

#include "link_status.h"

#include <QMenu>
#include <QRegularExpression>
#include <QSerialPort>

#include <cerrno>
#include <csignal>

namespace {

const QStringList ConstChannels{QStringLiteral("--ch1"), QStringLiteral("const:100"),
                                QStringLiteral("--ch2"), QStringLiteral("const:20"),
                                QStringLiteral("--ch3"), QStringLiteral("const:30"),
                                QStringLiteral("--ch4"), QStringLiteral("const:40")};

bool NoticeShown(const TForm1& form)
{
    return form.PortNotice->isVisible() && !form.PortNotice->text().isEmpty();
}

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

        w.chooseCom1();  // the line thread opens it
        QVERIFY(RunUntil([&] { return NoticeShown(*w.form); }, 5000));
        const QString text = w.form->PortNotice->text();
        // The holder is named from its lock: this test's own process.
        QCOMPARE(text, QStringLiteral("COM1 (%1) cannot be opened: in use by another program, %2 (process %3). "
                                      "Lumetra opens it once that program lets it go.")
                           .arg(w.link, QCoreApplication::applicationName())
                           .arg(QCoreApplication::applicationPid()));
        QCOMPARE(w.form->PortNotice->accessibleDescription(), text);
        QVERIFY(w.waitForLink(lumetra::LinkMissingText));
        QVERIFY(NoticeShown(*w.form));

        holder.reset();  // the other program lets go
        QVERIFY(w.waitForLink(lumetra::LinkOkText));
        QVERIFY(!NoticeShown(*w.form));
        QCOMPARE(int(w.state().Samples[0].Ch1), 100);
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
        QVERIFY(!NoticeShown(*w.form));

        // Pulled out: the board is gone and so is its link, as an adapter's
        // /dev/serial/by-id link goes. A dangling link is not enough here: a
        // board started meanwhile by a test running beside this one may get
        // the same pseudo-terminal number and bring the link back to life.
        w.board.kill();
        QFile::remove(w.board.link());
        QVERIFY(RunUntil([&] { return NoticeShown(*w.form); }, 5000));
        QVERIFY2(w.form->PortNotice->text().contains(QStringLiteral("the device is not present")),
                 qPrintable(w.form->PortNotice->text()));
        QCOMPARE(w.linkText(), lumetra::LinkMissingText);

        QVERIFY(w.board.start(ConstChannels));
        QVERIFY(w.waitForLink(lumetra::LinkOkText));
        QVERIFY(!NoticeShown(*w.form));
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
            QVERIFY(!NoticeShown(*w.form));
            return;
        }
        QVERIFY(RunUntil([&] { return NoticeShown(*w.form); }, 6 * DisplayTickMs + 1000));
        const QString text = w.form->PortNotice->text();
        const QRegularExpressionMatch about =
            QRegularExpression(QStringLiteral("^The adapter on COM1 \\(.*\\) delays replies by about (\\d+) ms;"))
                .match(text);
        QVERIFY2(about.hasMatch(), qPrintable(text));
        const int named = about.captured(1).toInt();
        QVERIFY2(named >= holdMs && named <= holdMs + 60, qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("latency timer to 1 ms")));
        QCOMPARE(w.form->PortNotice->accessibleDescription(), text);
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
        QAction* simulation = w.form->MenuItemSimulation;
        QCOMPARE(simulation->text(), QStringLiteral("&Simulation"));
        QVERIFY(simulation->isEnabled());
        QVERIFY(simulation->statusTip().contains(QStringLiteral("simulated board")));
        QCOMPARE(w.form->MenuItem6->actions().indexOf(simulation),
                 w.form->MenuItem6->actions().indexOf(w.form->ComItems[7]) + 1);

        simulation->trigger();
        const qint64 first = w.form->simulatedBoard().pid();
        QVERIFY(first > 0);
        QVERIFY(w.waitForLink(lumetra::LinkOkText, 3000));
        QVERIFY(RunUntil([&] { return w.state().Samples[0].Ch3 == 128; }, 3000));  // its steady channel 3
        QVERIFY(w.form->Label4->text() != QStringLiteral("-,-- V"));
        QVERIFY(!NoticeShown(*w.form));

        w.form->MenuItem7Click();  // COM1, as its item does
        QVERIFY(ProcessGone(first));

        simulation->trigger();
        const qint64 second = w.form->simulatedBoard().pid();
        QVERIFY(w.waitForLink(lumetra::LinkOkText, 3000));
        w.form.reset();
        QVERIFY(ProcessGone(second));
    }

    void simulationNeedsTheProgram()
    {
        RealLineWindow w;
        w.make();
        QVERIFY(!w.form->MenuItemSimulation->isEnabled());
        QVERIFY(w.form->MenuItemSimulation->statusTip().contains(QStringLiteral("not installed")));
    }
};

QTEST_MAIN(BoardContactTest)
#include "tst_app_board_contact.moc"
