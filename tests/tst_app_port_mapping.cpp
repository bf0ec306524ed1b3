// Which device each COM item stands for: devices named on purpose, then the
// serial ports the system reports (adapters first, each group by name), and
// the hint each item shows.
#include "com_table.h"
#include "port_list.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using lumetra::ComTable;
using lumetra::NamedDevices;
using lumetra::SystemPort;

// A QTest column can only hold a type the metatype system knows, and mapping_data has one of
// QList<SystemPort>. The macro specialises a Qt template, so it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(SystemPort)

namespace {

// The flag usb stays false unless a row sets it, even for a name such as ttyUSB0. Rows that expect
// "(USB-Adapter)" for such a port therefore check that the name alone is enough.
SystemPort Port(const QString& name, const QString& description = QString(), bool usb = false)
{
    return SystemPort{name, QStringLiteral("/dev/") + name, description, usb, {}};
}

// Up to eight devices, COM1 first; the rest empty.
NamedDevices Named(const QStringList& devices)
{
    // Index i holds COM(i+1), and an empty string leaves its number free: {"", "/tmp/board"} names
    // COM2 only. The list must not be longer than eight, as the loop does not check the index.
    NamedDevices named;
    for (int i = 0; i < devices.size(); ++i)
        named[std::size_t(i)] = devices[i];
    return named;
}

QStringList Hints(const ComTable& table)
{
    QStringList hints;
    for (const lumetra::ComTableEntry& port : table)
        hints << lumetra::ComItemHint(port);
    return hints;
}

// The ports of one scan, "ttyUSB0,ttyS0", under a folder where no real device is.
QList<SystemPort> Scan(const QString& names)
{
    QList<SystemPort> ports;
    // Skipping empty parts makes "" a scan without ports instead of one port without a name. Only
    // ttyUSB names get the USB flag here; ttyACM0 has to be recognised by its name.
    for (const QString& name : names.split(u',', Qt::SkipEmptyParts))
        ports << SystemPort{name, QStringLiteral("/nonexistent/") + name, QString(), name.startsWith("ttyUSB"), {}};
    return ports;
}

// "COM1 ttyUSB0, COM2 ttyS0 gone": each COM number with a device, by the
// device's name, and whether its item would be enabled.
QString Describe(const lumetra::LiveComTable& live)
{
    // The table also keeps devices that have gone, so presence has to be read from the list of
    // available names.
    const QStringList available = live.availableNames();
    QStringList parts;
    for (int n = 1; n <= lumetra::ComCount; ++n) {
        // COM numbers start at 1 and table indices at 0.
        const QString& device = live.table()[std::size_t(n - 1)].device;
        if (device.isEmpty())
            continue;
        const QString com = QStringLiteral("COM%1").arg(n);
        // The file name is cut from the path alone, so the device need not exist.
        // "/nonexistent/ttyUSB0" at COM1 becomes "COM1 ttyUSB0", with " gone" added when COM1 is
        // not among the available names.
        parts << com + u' ' + QFileInfo(device).fileName() + (available.contains(com) ? "" : " gone");
    }
    return parts.join(QStringLiteral(", "));
}

// Eight hints, COM1 first; those not given are empty.
QStringList Eight(QStringList hints)
{
    // The argument is a copy, so padding it leaves the caller's list alone. The full length
    // matters because mapping compares whole lists and then indexes them by table position.
    while (hints.size() < lumetra::ComCount)
        hints << QString();
    return hints;
}

}  // namespace

// Needed for the column "kind" in hint_data, and again outside any namespace.
Q_DECLARE_METATYPE(lumetra::ComPortKind)

class PortMappingTest : public QObject {
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QList<SystemPort>>("ports");
        QTest::addColumn<QStringList>("items");  // COMn's hint; its device comes first

        QTest::newRow("no ports, nothing named") << QStringList{} << QList<SystemPort>{} << Eight({});
        QTest::newRow("one adapter is COM1")
            << QStringList{} << QList<SystemPort>{Port("ttyUSB0", "FT232R USB UART", true)}
            << Eight({"/dev/ttyUSB0 - FT232R USB UART (USB-Adapter)"});
        // The input is deliberately out of order, so that neither the order of the scan nor a
        // plain sort by name over both groups could give the expected table.
        QTest::newRow("adapters before built-in ports")
            << QStringList{}
            << QList<SystemPort>{Port("ttyS1"), Port("ttyUSB0"), Port("ttyS0"), Port("ttyACM0")}
            << Eight({"/dev/ttyACM0 (USB-Adapter)", "/dev/ttyUSB0 (USB-Adapter)", "/dev/ttyS0 (eingebauter Anschluss)",
                      "/dev/ttyS1 (eingebauter Anschluss)"});
        // Compared as text, ttyUSB10 would come before ttyUSB2. By value the order is 2, 10 for
        // the adapters and 2, 03, 10 for the built-in ports, the leading zero not counting.
        QTest::newRow("numbers in names compare by value")
            << QStringList{}
            << QList<SystemPort>{Port("ttyUSB10"), Port("ttyS10"), Port("ttyUSB2"), Port("ttyS2"), Port("ttyS03")}
            << Eight({"/dev/ttyUSB2 (USB-Adapter)", "/dev/ttyUSB10 (USB-Adapter)", "/dev/ttyS2 (eingebauter Anschluss)",
                      "/dev/ttyS03 (eingebauter Anschluss)", "/dev/ttyS10 (eingebauter Anschluss)"});
        // By name ttyAMA0 would come first; the USB flag alone moves ttyXRUSB0 into the adapter
        // group and so to COM1.
        QTest::newRow("a USB port under another name is an adapter")
            << QStringList{}
            << QList<SystemPort>{Port("ttyAMA0"), Port("ttyXRUSB0", "XR21V1410", true)}
            << Eight({"/dev/ttyXRUSB0 - XR21V1410 (USB-Adapter)", "/dev/ttyAMA0 (eingebauter Anschluss)"});
        // Ten ports compete for eight numbers: the two adapters take COM1 and COM2, ttyS0 to ttyS5
        // fill COM3 to COM8, and ttyS6 and ttyS7 are left out.
        QTest::newRow("more than eight ports: the first eight")
            << QStringList{}
            << QList<SystemPort>{Port("ttyS0"), Port("ttyS1"), Port("ttyS2"), Port("ttyS3"), Port("ttyS4"),
                                 Port("ttyS5"), Port("ttyS6"), Port("ttyUSB0"), Port("ttyUSB1"), Port("ttyS7")}
            << QStringList{"/dev/ttyUSB0 (USB-Adapter)",         "/dev/ttyUSB1 (USB-Adapter)",
                           "/dev/ttyS0 (eingebauter Anschluss)", "/dev/ttyS1 (eingebauter Anschluss)",
                           "/dev/ttyS2 (eingebauter Anschluss)", "/dev/ttyS3 (eingebauter Anschluss)",
                           "/dev/ttyS4 (eingebauter Anschluss)", "/dev/ttyS5 (eingebauter Anschluss)"};
        QTest::newRow("named COM1, the system's ports follow")
            << QStringList{"/tmp/board"} << QList<SystemPort>{Port("ttyS0"), Port("ttyUSB0")}
            << Eight({"/tmp/board", "/dev/ttyUSB0 (USB-Adapter)", "/dev/ttyS0 (eingebauter Anschluss)"});
        // The system's ports fill the free numbers in order and step over the named one: ttyUSB0
        // gets COM1, COM2 is taken, ttyUSB1 gets COM3.
        QTest::newRow("named COM2, the system's ports around it")
            << QStringList{"", "/tmp/board"} << QList<SystemPort>{Port("ttyUSB1"), Port("ttyUSB0")}
            << Eight({"/dev/ttyUSB0 (USB-Adapter)", "/tmp/board", "/dev/ttyUSB1 (USB-Adapter)"});
        // ttyUSB0 sorts first but is already at COM3, so ttyUSB1 moves up to COM1 and COM2 stays
        // empty. The named item shows the bare path although the system supplies a description.
        QTest::newRow("a named port is not offered twice")
            << QStringList{"", "", "/dev/ttyUSB0"}
            << QList<SystemPort>{Port("ttyUSB0", "FT232R USB UART", true), Port("ttyUSB1")}
            << Eight({"/dev/ttyUSB1 (USB-Adapter)", "", "/dev/ttyUSB0"});  // named: as given
        QTest::newRow("all eight named: no system port is used")
            << QStringList{"/a1", "/a2", "/a3", "/a4", "/a5", "/a6", "/a7", "/a8"}
            << QList<SystemPort>{Port("ttyUSB0")}
            << QStringList{"/a1", "/a2", "/a3", "/a4", "/a5", "/a6", "/a7", "/a8"};
    }

    void mapping()
    {
        QFETCH(QStringList, named);
        QFETCH(QList<SystemPort>, ports);
        QFETCH(QStringList, items);

        const ComTable table = lumetra::AssignComPorts(Named(named), ports);
        // This has to pass before the loop below: it proves that items has one entry for each
        // table entry, and a failing QCOMPARE leaves the function before items is indexed.
        QCOMPARE(Hints(table), items);
        // The expected device is cut out of the hint, first at " - " and then at " (":
        // "/dev/ttyUSB0 - FT232R USB UART (USB-Adapter)" gives "/dev/ttyUSB0". A hint without
        // these separators is taken whole, so device names in the rows must not contain them.
        for (std::size_t i = 0; i < table.size(); ++i)
            QCOMPARE(table[i].device,
                     items[qsizetype(i)].section(QStringLiteral(" - "), 0, 0).section(QStringLiteral(" ("), 0, 0));
        // The lookup by name is checked at both ends of the range, where an index off by one would
        // show.
        QCOMPARE(lumetra::DeviceInTable(table, QStringLiteral("COM1")), table[0].device);
        QCOMPARE(lumetra::DeviceInTable(table, QStringLiteral("COM8")), table[7].device);
    }

    // The table read again at each opening of the menu: each step is one scan
    // and the table it leaves.
    void followsAdapters_data()
    {
        // The two lists run in parallel: tables[i] is what Describe gives after scans[i], with one
        // live table kept through all steps of a row.
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QStringList>("tables");

        QTest::newRow("plugged in after start")
            << QStringList{"", "ttyUSB0"} << QStringList{"", "COM1 ttyUSB0"};
        QTest::newRow("unplugged: disabled, not renumbered")
            << QStringList{"ttyUSB0,ttyUSB1", "ttyUSB1"}
            << QStringList{"COM1 ttyUSB0, COM2 ttyUSB1", "COM1 ttyUSB0 gone, COM2 ttyUSB1"};
        QTest::newRow("plugged back: the same COM number")
            << QStringList{"ttyUSB0", "", "ttyUSB0"}
            << QStringList{"COM1 ttyUSB0", "COM1 ttyUSB0 gone", "COM1 ttyUSB0"};
        // In the third scan COM1 still belongs to the absent ttyUSB0, so ttyUSB1 gets COM3. When
        // ttyUSB0 returns in the fourth, it finds COM1 waiting.
        QTest::newRow("a new adapter takes the next free number, not a gone one's")
            << QStringList{"ttyS0,ttyUSB0", "ttyS0", "ttyS0,ttyUSB1", "ttyS0,ttyUSB0,ttyUSB1"}
            << QStringList{"COM1 ttyUSB0, COM2 ttyS0", "COM1 ttyUSB0 gone, COM2 ttyS0",
                           "COM1 ttyUSB0 gone, COM2 ttyS0, COM3 ttyUSB1", "COM1 ttyUSB0, COM2 ttyS0, COM3 ttyUSB1"};
        // The order by group and name applies only among newcomers: ttyS0 keeps COM1 although
        // adapters would precede it in a fresh table.
        QTest::newRow("two adapters at once: adapters first, by name")
            << QStringList{"ttyS0", "ttyS0,ttyUSB1,ttyACM0"}
            << QStringList{"COM1 ttyS0", "COM1 ttyS0, COM2 ttyACM0, COM3 ttyUSB1"};
        // ttyS7 has gone but still holds COM8, so ttyUSB0 gets no number and does not appear in
        // the table.
        QTest::newRow("all numbers given: a ninth device finds none")
            << QStringList{"ttyS0,ttyS1,ttyS2,ttyS3,ttyS4,ttyS5,ttyS6,ttyS7", "ttyS0,ttyS1,ttyS2,ttyS3,ttyS4,ttyS5,ttyS6,ttyUSB0"}
            << QStringList{"COM1 ttyS0, COM2 ttyS1, COM3 ttyS2, COM4 ttyS3, COM5 ttyS4, COM6 ttyS5, COM7 ttyS6, COM8 ttyS7",
                           "COM1 ttyS0, COM2 ttyS1, COM3 ttyS2, COM4 ttyS3, COM5 ttyS4, COM6 ttyS5, COM7 ttyS6, COM8 ttyS7 gone"};
    }

    void followsAdapters()
    {
#ifndef Q_OS_LINUX
        QSKIP("the COM numbers follow the system's ports on Linux; elsewhere the system names them");
#endif
        QFETCH(QStringList, scans);
        QFETCH(QStringList, tables);
        QString scan;
        // The lambda refers to scan, so scan is declared first and outlives the table. Changing
        // the string is all it takes to change what the next refresh finds.
        lumetra::LiveComTable live(NamedDevices{}, [&scan] { return Scan(scan); });
        // Each row needs as many tables as scans, since both are indexed by step.
        for (qsizetype step = 0; step < scans.size(); ++step) {
            scan = scans[step];
            live.refresh();
            QVERIFY2(Describe(live) == tables[step],
                     qPrintable(QStringLiteral("after scan %1 (%2): %3").arg(step + 1).arg(scan, Describe(live))));
        }
    }

    // A device named on purpose keeps its number and is enabled once it is
    // there; the system port it links to is not offered a second time.
    void namedDeviceAppearsLater()
    {
#ifndef Q_OS_LINUX
        QSKIP("the COM numbers follow the system's ports on Linux");
#endif
        // This test needs real files, because the match between the named link and the reported
        // port depends on where the link points.
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("ttyUSB5"));
        const QString link = dir.filePath(QStringLiteral("by-id-board"));
        NamedDevices named;
        named[1] = link;
        QList<SystemPort> ports = Scan("ttyS0");
        // The list is captured by reference and returned as a copy, so a port appended later is
        // seen at the next refresh.
        lumetra::LiveComTable live(named, [&ports] { return ports; });

        live.refresh();
        QCOMPARE(Describe(live), QStringLiteral("COM1 ttyS0, COM2 by-id-board gone"));

        // The adapter comes: the system reports its device, the named link points at it.
        QFile file(device);
        // Opening for writing creates the empty file that stands in for the device.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::link(device, link));
        // The path is that of the link's target, not of the link. Taken for a separate port, it
        // would turn up as COM3 in the next comparison.
        ports << SystemPort{QStringLiteral("ttyUSB5"), device, QStringLiteral("FT232R USB UART"), true, {}};
        live.refresh();
        QCOMPARE(Describe(live), QStringLiteral("COM1 ttyS0, COM2 by-id-board"));
        // The item keeps the name it was given; the description the system reports for the target
        // is not added.
        QCOMPARE(lumetra::ComItemHint(live.table()[1]), link);
    }

    void hint_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<lumetra::ComPortKind>("kind");
        using lumetra::ComPortKind;
        QTest::newRow("no device") << QString() << QString() << QString() << ComPortKind::Unknown;
        // This row and the next have the same device and no description, so the kind alone decides
        // whether a suffix is added.
        QTest::newRow("named on purpose") << "/dev/ttyS0" << QString() << "/dev/ttyS0" << ComPortKind::Unknown;
        QTest::newRow("built in") << "/dev/ttyS0" << QString() << "/dev/ttyS0 (eingebauter Anschluss)" << ComPortKind::BuiltIn;
        QTest::newRow("an adapter with its description")
            << "/dev/ttyACM0" << "Arduino Uno" << "/dev/ttyACM0 - Arduino Uno (USB-Adapter)" << ComPortKind::Adapter;
        // A description equal to the device name adds nothing and is dropped, giving "COM3
        // (USB-Adapter)" and not "COM3 - COM3 (USB-Adapter)".
        QTest::newRow("description repeats the device") << "COM3" << "COM3" << "COM3 (USB-Adapter)" << ComPortKind::Adapter;
    }

    void hint()
    {
        QFETCH(QString, device);
        QFETCH(QString, description);
        QFETCH(QString, hint);
        QFETCH(lumetra::ComPortKind, kind);
        QCOMPARE(lumetra::ComItemHint({device, description, {}, kind}), hint);
    }

    // COMn's device: the option's where given, else the variable's.
    void optionWinsOverVariable_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("variable");  // null: not set
        QTest::addColumn<QString>("device");
        QTest::newRow("neither") << QString() << QByteArray() << QString();
        QTest::newRow("variable") << QString() << QByteArray("/dev/from-variable") << "/dev/from-variable";
        // QByteArray("") is empty but not null, so the variable is really passed to qputenv here,
        // unlike in the row "neither". Both must end in no device.
        QTest::newRow("empty variable") << QString() << QByteArray("") << QString();
        QTest::newRow("option") << "/dev/from-option" << QByteArray() << "/dev/from-option";
        QTest::newRow("both: the option") << "/dev/from-option" << QByteArray("/dev/from-variable")
                                          << "/dev/from-option";
    }

    void optionWinsOverVariable()
    {
        QFETCH(QString, option);
        QFETCH(QByteArray, variable);
        QFETCH(QString, device);
        // Variables from the shell that started the test, or from an earlier row, would otherwise
        // leak into the result.
        for (int n = 1; n <= lumetra::ComCount; ++n)
            qunsetenv(qPrintable(QStringLiteral("LUMETRA_COM%1").arg(n)));
        if (!variable.isNull())
            qputenv("LUMETRA_COM4", variable);
        // COM2 is given by variable only, to show that an option for COM4 does not displace the
        // variables of other numbers.
        qputenv("LUMETRA_COM2", "/dev/other");
        NamedDevices options;
        // Index 3 is COM4, matching LUMETRA_COM4 above.
        options[3] = option;

        const NamedDevices named = lumetra::NamedComDevices(options);
        // The variables are cleared before the comparisons, because a failing QCOMPARE returns at
        // once and would leave them set for whatever runs next.
        qunsetenv("LUMETRA_COM4");
        qunsetenv("LUMETRA_COM2");
        QCOMPARE(named[3], device);
        QCOMPARE(named[1], QStringLiteral("/dev/other"));  // the other numbers keep their own
        QCOMPARE(named[0], QString());
    }
};

// No window is created here, so an application object without GUI is enough. The moc file is
// included because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(PortMappingTest)
#include "tst_app_port_mapping.moc"
