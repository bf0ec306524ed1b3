// What the window says about the port itself, with a scripted line: the COM
// menu read again at each opening, and a port that cannot be opened.
#include "com_seams.h"
#include "com_table.h"
#include "counting_board.h"
#include "demo_pattern.h"
#include "form_fixture.h"
#include "link_status.h"

#include <QFileInfo>
#include <QtTest>

#include <cerrno>

using Part = WindowDriver::Part;

class PortProblemsTest : public QObject {
    Q_OBJECT

private slots:
    // Plugged in after start, then unplugged: the items, the port list and
    // the hints follow at each opening of the menu.
    void comMenuFollowsThePorts()
    {
        FormFixture f(false);
        f.ports = {};
        std::array<QString, 8> hints{};
        f.alterSeams = [&hints](FormSeams& seams) { seams.comHints = [&hints] { return hints; }; };
        f.make();
        f.form->show();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{}));
        QCOMPARE(f.ui().portListText(), QStringLiteral("Verfügbare Ports: "));

        f.ports = {QStringLiteral("COM1"), QStringLiteral("COM2")};
        hints[0] = QStringLiteral("/dev/ttyUSB0 - FT232R USB UART");
        hints[1] = QStringLiteral("/dev/ttyUSB1");
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{true, true}));
        QCOMPARE(f.ui().portListText(), QStringLiteral("Verfügbare Ports: COM1,COM2"));
        QCOMPARE(f.ui().comItem(1).statusTip, hints[0]);
        QCOMPARE(f.ui().comItem(1).toolTip, hints[0]);

        f.ports = {QStringLiteral("COM2")};
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{false, true}));
        QCOMPARE(f.ui().portListText(), QStringLiteral("Verfügbare Ports: COM2"));

        // The open port keeps working while the menu is read again.
        f.ports = {QStringLiteral("COM1"), QStringLiteral("COM2")};
        f.configureLine = [](FakeSerialLine& l) { l.setBoard(lumetra::StandardBoardReply, QByteArray("\x10\x20\x30\x40", 4)); };
        f.ui().chooseCom(2);
        f.ui().openComMenu();
        f.ui().tick();
        QCOMPARE(f.ui().linkText(), lumetra::LinkOkText);
        QCOMPARE(f.linesMade, 1);
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{true, true}));
    }

    // The window over the live COM table, the system's ports injected: the
    // same adapter keeps its item across unplugging, a second one takes the
    // next number.
    void comMenuKeepsEachAdaptersNumber()
    {
#ifndef Q_OS_LINUX
        QSKIP("the COM numbers follow the system's ports on Linux");
#endif
        QList<lumetra::SystemPort> ports;
        auto usb = [](const QString& name) {
            return lumetra::SystemPort{name, QStringLiteral("/nonexistent/") + name, QStringLiteral("FT232R USB UART"),
                                       true, {}};
        };
        FormFixture f(false);
        f.alterSeams = [&ports](FormSeams& seams) {
            auto keepLine = seams.makeSerialLine;
            UseLiveComTable(seams, std::make_shared<lumetra::LiveComTable>(lumetra::NamedDevices{},
                                                                            [&ports] { return ports; }));
            seams.makeSerialLine = keepLine;
        };
        f.make();
        f.form->show();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{}));

        ports = {usb("ttyUSB0")};
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{true}));
        QCOMPARE(f.ui().comItem(1).toolTip, QStringLiteral("/nonexistent/ttyUSB0 - FT232R USB UART (USB-Adapter)"));

        ports = {};
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{}));
        QCOMPARE(f.ui().comItem(1).toolTip, QStringLiteral("/nonexistent/ttyUSB0 - FT232R USB UART (USB-Adapter)"));

        ports = {usb("ttyUSB1")};
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{false, true}));
        QCOMPARE(f.ui().portListText(), QStringLiteral("Verfügbare Ports: COM2"));

        ports = {usb("ttyUSB1"), usb("ttyUSB0")};
        f.ui().openComMenu();
        QCOMPARE(f.ui().comItemsEnabled(), (std::array<bool, 8>{true, true}));
        QCOMPARE(f.ui().comItem(1).toolTip, QStringLiteral("/nonexistent/ttyUSB0 - FT232R USB UART (USB-Adapter)"));
        QCOMPARE(f.ui().comItem(2).toolTip, QStringLiteral("/nonexistent/ttyUSB1 - FT232R USB UART (USB-Adapter)"));
    }

    // Each cause the line reports is shown in the window with the device and
    // the remedy, stays while the port stays unopened and goes away once a
    // later attempt opens it.
    void openFailureShownUntilThePortOpens_data()
    {
        QTest::addColumn<int>("systemError");
        QTest::addColumn<bool>("deviceIsFile");  // the device is a file of the test (for its group)
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QStringList>("says");

        QTest::newRow("no permission") << EACCES << true << QStringLiteral("Keine Berechtigung")
                                       << QStringList{"kann nicht geöffnet werden: Keine Berechtigung",
                                                      "der Gruppe „%group“", "melden Sie sich danach ab und wieder an"};
        QTest::newRow("not present") << ENOENT << false << QStringLiteral("Datei oder Verzeichnis nicht gefunden")
                                     << QStringList{"kann nicht geöffnet werden: Das Gerät ist nicht vorhanden"};
        QTest::newRow("in use") << EBUSY << true << QString()
                                << QStringList{"kann nicht geöffnet werden: Ein anderes Programm benutzt es."};
        // The system's own words join the German sentence.
        QTest::newRow("the system's words") << 0 << true << QStringLiteral("Eingabe-/Ausgabefehler")
                                            << QStringList{"kann nicht geöffnet werden: Eingabe-/Ausgabefehler."};
    }

    void openFailureShownUntilThePortOpens()
    {
        QFETCH(int, systemError);
        QFETCH(bool, deviceIsFile);
        QFETCH(QString, systemText);
        QFETCH(QStringList, says);

        FormFixture f(false);
        const QString device =
            deviceIsFile ? f.folder.filePath(QStringLiteral("ttyUSB0")) : QStringLiteral("/nonexistent/ttyUSB0");
        if (deviceIsFile) {
            QFile file(device);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.configureLine = [&](FakeSerialLine& l) {
            l.openSucceeds = false;
            l.failure = lumetra::OpenFailure{device, systemError, systemText};
            l.setBoard(lumetra::StandardBoardReply, QByteArray("\x10\x20\x30\x40", 4));
        };
        f.make();
        f.form->show();
        // The first screen says what to do next, and nothing of the port yet.
        QCOMPARE(f.ui().notice().text, QStringLiteral("Wählen Sie im Menü „COM-Port“ den Eintrag Ihrer Platine, "
                                                      "oder „Simulation“ zum Ausprobieren."));

        f.ui().chooseCom(1);
        QVERIFY(f.ui().notice().seen());
        const QString text = f.ui().notice().text;
        QVERIFY2(text.startsWith(QStringLiteral("COM1 (%1) kann nicht geöffnet werden: ").arg(device)), qPrintable(text));
        for (QString part : says) {
            part.replace(QStringLiteral("%group"), QFileInfo(device).group());
            QVERIFY2(text.contains(part), qPrintable(text + " lacks: " + part));
        }
        QCOMPARE(f.ui().notice().description, text);
        // The window's state otherwise is that of a port without a board.
        QCOMPARE(f.ui().linkText(), lumetra::LinkChosenText);
        QVERIFY(f.ui().isVisible(Part::RunPanel));

        f.ui().tick();
        QCOMPARE(f.ui().linkText(), lumetra::LinkMissingText);
        // The readouts show the simulation: channel 1 at the trace's sixth column, the others 0.
        QCOMPARE(f.ui().readoutCounts(0.01965), (std::array<int, 4>{lumetra::SimulatedChannel1(6), 0, 0, 0}));
        QVERIFY(f.ui().notice().seen());
        QCOMPARE(f.ui().notice().text, text);

        // The device becomes usable: the tick's link test reopens the line.
        f.line->openSucceeds = true;
        f.ui().tick();
        QCOMPARE(f.ui().linkText(), lumetra::LinkOkText);
        QVERIFY(!f.ui().notice().seen());
        QVERIFY(f.ui().notice().description.isEmpty());
    }

    // A port that opens shows nothing, and choosing another port starts afresh.
    void openedPortShowsNoNotice()
    {
        FormFixture f(false);
        bool fail = true;
        f.configureLine = [&fail](FakeSerialLine& l) {
            l.openSucceeds = !fail;
            l.failure = lumetra::OpenFailure{QStringLiteral("/nonexistent/ttyUSB0"), ENOENT, QString()};
            PlayCountingBoard(l);  // a board answers once the port opens
        };
        f.make();
        f.form->show();
        f.ui().chooseCom(1);
        QVERIFY(f.ui().notice().seen());
        fail = false;
        f.ui().chooseCom(3);
        QVERIFY(!f.ui().notice().seen());
        f.ui().tick();
        QVERIFY(!f.ui().notice().seen());
    }
};

QTEST_MAIN(PortProblemsTest)
#include "tst_app_port_problems.moc"
