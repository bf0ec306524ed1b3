// The window right after start: controls, menus, port list, demo pattern and
// the calibration file.
#include "folders.h"
#include "form_fixture.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

#include <stdexcept>

namespace {
using Part = WindowDriver::Part;

// Each seam the window cannot do without, and how to leave it out.
const std::pair<const char*, void (*)(FormSeams&)> RequiredSeams[] = {
    {"makeSerialLine", [](FormSeams& s) { s.makeSerialLine = nullptr; }},
    {"systemPortNames", [](FormSeams& s) { s.systemPortNames = nullptr; }},
    {"speaker", [](FormSeams& s) { s.speaker.reset(); }},
    {"prompts", [](FormSeams& s) { s.prompts.reset(); }},
    {"urlOpener", [](FormSeams& s) { s.urlOpener.reset(); }},
};
}  // namespace

// Every test builds its own FormFixture, so no window state passes from one to the next. Plain
// construction gives a finished window; with false the window is made only by make(), which leaves
// room to set the ports, take out a seam, script the serial line or write REROR.cal. Those steps
// must come before make(), because the window takes them in while it is built.
class StartTest : public QObject {
    Q_OBJECT

private:
    static QString sep() { return QLocale::system().decimalPoint(); }
    // The expected bytes of a newly written calibration file: factor, interval in ms and record
    // count, each line ending in CR LF. Localised gives the factor the decimal separator in force,
    // so under German settings the first line is 0,01965.
    static QByteArray defaultCalFile()
    {
        return Localised("0.01965\r\n200\r\n300\r\n").toLatin1();
    }

private slots:
    void separatorFollowsTheRegionalSettings()
    {
        FormFixture f;
        // The expectation comes from the environment and not from QLocale, so it does not lean on
        // the same source as a locale lookup. Any value that does not start with de_DE, unset
        // included, expects a point.
        const bool german = qgetenv("LC_ALL").startsWith("de_DE");
        QCOMPARE(f.form->decimalSeparator(), german ? QLatin1Char(',') : QLatin1Char('.'));
    }

    void windowStartState()
    {
        FormFixture f;
        TForm1& w = *f.form;
        WindowDriver ui = f.ui();
        QCOMPARE(w.windowTitle(), MainWindowTitle());
        // The literals pin both ends of the title, so a change inside MainWindowTitle() that
        // alters them fails here even though the comparison above still holds. Eleven characters
        // are one blank, the seven of the name and three blanks.
        QCOMPARE(w.windowTitle().left(11), QStringLiteral(" Lumetra   "));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("   2012  LE")));
        QCOMPARE(w.windowIconText(), QStringLiteral("Lumetra"));
        QCOMPARE(ui.bounds(Part::Client).size(), QSize(942, 541));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(ui.toolTip(Part::Client), QStringLiteral("bitte zuerst einen COM-Port auswählen"));

        // Visible at start: port list, plot area, picture, link label.
        for (Part shown : {Part::PortList, Part::Plot, Part::Picture, Part::ContactLink})
            QVERIFY2(ui.isShown(shown), qPrintable(ui.name(shown)));
        // The notice line says what to do next, clear of what the start shows.
        w.show();
        // The checks above ran on a window not yet shown; the notice, the overlap test and the
        // picture below use the exposed one.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(ui.notice().seen());
        QCOMPARE(ui.notice().text, QStringLiteral("Wählen Sie im Menü „COM-Port“ den Eintrag Ihrer Platine, oder "
                                                  "„Simulation“ zum Ausprobieren."));
        for (Part beside : {Part::PortList, Part::Plot, Part::Picture, Part::ContactLink})
            QVERIFY2(!ui.bounds(Part::Notice).intersects(ui.bounds(beside)), qPrintable(ui.name(beside)));
        // The picture is saved only when the variable names a folder; mkpath creates that folder
        // if needed, and a failed save fails the test.
        if (const QString pictures = qEnvironmentVariable("LUMETRA_SCREENSHOT_DIR"); !pictures.isEmpty()) {
            QDir().mkpath(pictures);
            QVERIFY(ui.windowImage().save(QDir(pictures).filePath(QStringLiteral("first-screen.png"))));
        }
        for (Part hidden : {Part::Readout1, Part::Readout2, Part::Readout3, Part::Readout4, Part::RunPanel,
                            Part::ParameterBox, Part::CalibrationBox, Part::Circuit, Part::SinceRec, Part::TimeLeft,
                            Part::Progress})
            QVERIFY2(!ui.isShown(hidden), qPrintable(ui.name(hidden)));

        QCOMPARE(ui.readout(1), QStringLiteral("-,-- V"));
        // Rectangles are x, y, width, height in client pixels. The readouts and the run panel
        // share a right edge: 408 + 520 = 928 and 555 + 373 = 928. Readout 4 ends at 288 + 100 =
        // 388, above the panel's top at 402. Hidden parts have their places checked too, since
        // they appear there later.
        QCOMPARE(ui.bounds(Part::Readout1), QRect(408, 0, 520, 100));
        QCOMPARE(ui.bounds(Part::Readout4), QRect(408, 288, 520, 100));
        QCOMPARE(ui.bounds(Part::Plot), QRect(8, 272, 373, 255));
        QCOMPARE(ui.bounds(Part::RunPanel), QRect(555, 402, 373, 112));
        QCOMPARE(ui.text(Part::ContactLink), QStringLiteral(" zum  Ostrel "));
        QCOMPARE(ui.linkText(), QStringLiteral(" --- "));
        QCOMPARE(ui.text(Part::InterfaceCaption), QStringLiteral("INTERFACE"));
        QVERIFY(!ui.isEnabled(Part::TopOfRangeReset));
        // Neither timer runs before a port is chosen.
        QVERIFY(!ui.isTicking());
        QVERIFY(!ui.isRepeatingAlarms());
        for (Part b : {Part::Rec, Part::Stop, Part::Save, Part::Monitor})
            QVERIFY(!ui.isEnabled(b));
        QCOMPARE(ui.text(Part::Rec), QStringLiteral("&REC"));
        QCOMPARE(ui.text(Part::Monitor), QStringLiteral("M&ONITOR"));

        QVERIFY(!ui.isEnabled(Part::WriteDataItem));
        QVERIFY(!ui.isEnabled(Part::CalibrateItem));
        QVERIFY(ui.isEnabled(Part::CircuitItem));
        QVERIFY(ui.isChecked(Part::VoltItem));
        QVERIFY(!ui.isChecked(Part::Celsius50Item));
        QCOMPARE(ui.text(Part::Celsius50Item), QStringLiteral("50 ° C"));
        // Nothing set a display name, which Qt would append to every title.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

        QVERIFY(!ui.isShown(Part::RunPanel));  // no port, no run
        QVERIFY(f.state().DemoMode);
        // 373 is the plot's width in pixels and 300 the record count, so one record takes about
        // 1.24 pixels. QCOMPARE allows for rounding when it compares doubles.
        QCOMPARE(f.form->plot().PixelsPerRecord, 373.0 / 300);  // the next run's trace scale
        // A port chosen: 300 records at 200 ms, at the built-in factor.
        ui.chooseCom(1);
        QCOMPARE(ui.text(Part::Milliseconds), QStringLiteral("200"));
        QCOMPARE(ui.text(Part::RecordCount), QStringLiteral("300"));
        // 300 records × 200 ms = 60000 ms, shown as one minute.
        QCOMPARE(ui.text(Part::Duration), QStringLiteral("MESSDAUER: 00:01:00"));
        QCOMPARE(f.factorInForce(), 0.01965);
    }

    // The last column lists the numbers of the COM menu items that must be enabled; every other
    // item from 1 to 8 must be disabled.
    void portList_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("enabled");
        QTest::newRow("COM1 and COM3") << QStringList{"COM1", "COM3"} << "Verfügbare Ports: COM1,COM3" << QList<int>{1, 3};
        // Item 1 is expected for COM10 because that name begins with COM1. In the same way COM24
        // enables item 2 below, and not item 4.
        QTest::newRow("only COM10") << QStringList{"COM10"} << "Verfügbare Ports: COM10" << QList<int>{1};
        QTest::newRow("none") << QStringList{} << "Verfügbare Ports: " << QList<int>{};
        QTest::newRow("COM24 and COM8") << QStringList{"COM24", "COM8"} << "Verfügbare Ports: COM24,COM8" << QList<int>{2, 8};
        // A name with a blank is quoted in the caption. It does not contain COM5 as one piece, so
        // item 5 stays disabled.
        QTest::newRow("quoted name") << QStringList{"COM 5"} << "Verfügbare Ports: \"COM 5\"" << QList<int>{};
    }

    void portList()
    {
        QFETCH(QStringList, ports);
        QFETCH(QString, caption);
        QFETCH(QList<int>, enabled);
        FormFixture f(false);
        f.ports = ports;
        f.make();
        QCOMPARE(f.ui().portListText(), caption);
        // Both states are compared for each item, so one enabled by mistake fails as surely as one
        // missing.
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(f.ui().comItem(n).enabled, enabled.contains(n));
        QCOMPARE(f.ui().comItem(1).text, QStringLiteral("COM&1"));
    }

    void aMissingSeamIsRefusedByName_data()
    {
        QTest::addColumn<int>("row");
        // The row carries only an index into RequiredSeams, so an entry added to that table is
        // tested without a change here.
        for (int i = 0; i < int(std::size(RequiredSeams)); ++i)
            QTest::newRow(RequiredSeams[i].first) << i;
    }

    void aMissingSeamIsRefusedByName()
    {
        QFETCH(int, row);
        const auto& [seam, leaveOut] = RequiredSeams[row];
        FormFixture f(false);
        // leaveOut clears exactly one seam and leaves the others filled, so the refusal can only
        // be about that one.
        f.alterSeams = leaveOut;
        try {
            f.make();
            QFAIL("the window was made without it");
        } catch (const std::invalid_argument& refused) {
            // The message must hold the qualified name, for example FormSeams::speaker. An
            // exception of another type is not caught here and does not count as a refusal.
            QVERIFY2(QString::fromLatin1(refused.what()).contains(QStringLiteral("FormSeams::") + seam),
                     refused.what());
        }
        // Refused before anything was built: not even the calibration file was written.
        QCOMPARE(Entries(f.folder.path()), QStringList());
    }

    void demoPatternInStore()
    {
        FormFixture f;
        const auto& rec = f.state().Samples;
        QCOMPARE(int(rec[0].Ch1), 31);
        QCOMPARE(int(rec[0].Ch2), 127);
        QCOMPARE(int(rec[0].Ch3), 127);
        QCOMPARE(int(rec[0].Ch4), 127);
        // Samples from the stretch holding 111, with 2000 as its last record: 2001 must already be
        // zero.
        for (int i : {501, 1000, 2000}) {
            QCOMPARE(int(rec[std::size_t(i)].Ch1), 111);
            QCOMPARE(int(rec[std::size_t(i)].Ch4), 111);
        }
        QCOMPARE(int(rec[2001].Ch1), 0);
    }

    void calibrationFileCreatedWhenMissing()
    {
        FormFixture f;
        QFile file(QStringLiteral("REROR.cal"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), defaultCalFile());
        QVERIFY(f.prompts->errors.isEmpty());
    }

    void calibrationFactorReadButNotIntervalOrCount()
    {
        FormFixture f(false);
        QFile file(QStringLiteral("REROR.cal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The interval and count differ from the built-in 200 and 300 on purpose; with equal
        // values the test could not tell whether the window had taken them from the file.
        file.write(Localised("0.02000\r\n50\r\n1000\r\n").toLatin1());
        // Closing flushes the buffered bytes, so the window reads the whole file when it is made.
        file.close();
        f.make();
        f.ui().chooseCom(1);
        QCOMPARE(f.ui().text(Part::Milliseconds), QStringLiteral("200"));
        QCOMPARE(f.ui().text(Part::RecordCount), QStringLiteral("300"));
        QCOMPARE(f.ui().text(Part::Duration), QStringLiteral("MESSDAUER: 00:01:00"));
        QCOMPARE(f.factorInForce(), 0.02);
    }

    void unusableCalibrationFileIsReportedOnceAndKept()
    {
        FormFixture f(false);
        QFile file(QStringLiteral("REROR.cal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc\r\n200\r\n300\r\n");
        file.close();
        f.make();
        // The report may arrive only once the event loop runs, after make() has returned, so this
        // polls for it instead of checking at once.
        QTRY_COMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->errors.first().contains(QStringLiteral("REROR.cal")));
        QVERIFY(f.prompts->errors.first().contains(QStringLiteral("„abc“")));
        QVERIFY2(f.prompts->errors.first().contains(QStringLiteral("ist nicht brauchbar: die erste Zeile ist keine Zahl")),
                 qPrintable(f.prompts->errors.first()));
        QVERIFY2(f.prompts->errors.first().endsWith(QStringLiteral("Lumetra rechnet mit dem eingebauten Faktor ") + Localised(QStringLiteral("0.01965")) + QLatin1Char('.')),
                 qPrintable(f.prompts->errors.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The user's file must keep its bytes: the built-in factor is used for reckoning but is
        // not written over it.
        QCOMPARE(file.readAll(), QByteArray("abc\r\n200\r\n300\r\n"));
        QCOMPARE(f.factorInForce(), 0.01965);
    }

    // A calibration stored under one regional setting survives a change to
    // the other: read with either separator, stored again with the one in force.
    void calibrationWrittenWithTheOtherSeparatorIsKept()
    {
        const QChar sep = QLocale::system().decimalPoint().at(0);
        // Whichever separator the system uses, the file gets the opposite one, so the test means
        // the same under German and other settings.
        const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        FormFixture f(false);
        QVERIFY(WriteBytes(QStringLiteral("REROR.cal"),
                           (QStringLiteral("0") + other + QStringLiteral("02035\r\n200\r\n300\r\n")).toLatin1()));
        // The scripted board answers a sample with four bytes of 255, the highest reading, where a
        // difference in the factor shows most.
        f.configureLine = [](FakeSerialLine& l) {
            l.setBoard(lumetra::StandardBoardReply, QByteArray("\xff\xff\xff\xff", 4));
        };
        f.make();
        // Gives a delayed error report time to arrive; without the wait the check for no errors
        // could pass too early.
        QTest::qWait(50);
        QVERIFY2(f.prompts->errors.isEmpty(), qPrintable(f.prompts->errors.join(u'\n')));
        f.ui().chooseCom(1);
        f.ui().tick();
        // The built-in 0.01965 would give 5.01 V, so this reading proves that the file's factor is
        // in use.
        QCOMPARE(f.ui().readout(1), Localised(QStringLiteral("5.19 V")));  // 255 × 0.02035

        f.ui().showCalibration();
        // One step up adds 0.00005, from 0.02035 to 0.02040. The changed digits show that the file
        // was really written again, now with the system's separator, while 200 and 300 stay as
        // they were.
        f.ui().stepCalibration(true);
        f.ui().storeCalibration();
        QCOMPARE(ReadAll(QStringLiteral("REROR.cal")),
                 (QStringLiteral("0") + sep + QStringLiteral("02040\r\n200\r\n300\r\n")).toLatin1());
    }
};

QTEST_MAIN(StartTest)
#include "tst_app_start.moc"
