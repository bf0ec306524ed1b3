// The window right after start: controls, menus, port list, demo pattern and
// the calibration file.
#include "folders.h"
#include "form_fixture.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

namespace {
// Each seam the window cannot do without, and how to leave it out.
const std::pair<const char*, void (*)(FormSeams&)> RequiredSeams[] = {
    {"makeSerialLine", [](FormSeams& s) { s.makeSerialLine = nullptr; }},
    {"systemPortNames", [](FormSeams& s) { s.systemPortNames = nullptr; }},
    {"speaker", [](FormSeams& s) { s.speaker.reset(); }},
    {"prompts", [](FormSeams& s) { s.prompts.reset(); }},
    {"urlOpener", [](FormSeams& s) { s.urlOpener.reset(); }},
};
}  // namespace

class StartTest : public QObject {
    Q_OBJECT

private:
    static QString sep() { return QLocale::system().decimalPoint(); }
    static QByteArray defaultCalFile()
    {
        return Localised("0.01965\r\n200\r\n300\r\n").toLatin1();
    }

private slots:
    void separatorFollowsTheRegionalSettings()
    {
        FormFixture f;
        const bool german = qgetenv("LC_ALL").startsWith("de_DE");
        QCOMPARE(f.form->decimalSeparator(), german ? QLatin1Char(',') : QLatin1Char('.'));
    }

    void windowStartState()
    {
        FormFixture f;
        TForm1& w = *f.form;
        QCOMPARE(w.windowTitle(), MainWindowTitle());
        QCOMPARE(w.windowTitle().left(11), QStringLiteral(" Lumetra   "));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("   2012  LE")));
        QCOMPARE(w.windowIconText(), QStringLiteral("Lumetra"));
        QCOMPARE(w.central->size(), QSize(942, 541));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.central->toolTip(), QStringLiteral("bitte zuerst einen COM-Port auswählen"));

        // Visible at start: port list, plot area, picture, link label.
        for (QWidget* shown : {static_cast<QWidget*>(w.Label3), static_cast<QWidget*>(w.Image3),
                               static_cast<QWidget*>(w.Image1), static_cast<QWidget*>(w.Label10)})
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
        for (QWidget* hidden : {static_cast<QWidget*>(w.Label1), static_cast<QWidget*>(w.Label2),
                                static_cast<QWidget*>(w.Label4), static_cast<QWidget*>(w.Label5),
                                static_cast<QWidget*>(w.Panel1), static_cast<QWidget*>(w.GroupBox1),
                                static_cast<QWidget*>(w.GroupBox2), static_cast<QWidget*>(w.Image2),
                                static_cast<QWidget*>(w.StaticText1), static_cast<QWidget*>(w.StaticText2),
                                static_cast<QWidget*>(w.ProgressBar1)})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));

        QCOMPARE(w.Label1->text(), QStringLiteral("-,-- V"));
        QCOMPARE(w.Label1->geometry(), QRect(408, 0, 520, 100));
        QCOMPARE(w.Label5->geometry(), QRect(408, 288, 520, 100));
        QCOMPARE(w.Image3->geometry(), QRect(8, 272, 373, 255));
        QCOMPARE(w.Panel1->geometry(), QRect(555, 402, 373, 112));
        QCOMPARE(w.Label10->text(), QStringLiteral(" zum  Ostrel "));
        QCOMPARE(w.Label8->text(), QStringLiteral(" --- "));
        QCOMPARE(w.Label7->text(), QStringLiteral("INTERFACE"));
        QVERIFY(!w.Label11->isEnabled());
        QVERIFY(!w.Timer1->isActive());
        QVERIFY(!w.Timer2->isActive());
        for (QPushButton* b : {w.SpeedButton3, w.SpeedButton4, w.SpeedButton5, w.SpeedButton6})
            QVERIFY(!b->isEnabled());
        QCOMPARE(w.SpeedButton3->text(), QStringLiteral("&REC"));
        QCOMPARE(w.SpeedButton6->text(), QStringLiteral("M&ONITOR"));

        QVERIFY(!w.MenuItem13->isEnabled());
        QVERIFY(!w.MenuItem23->isEnabled());
        QVERIFY(w.MenuItem22->isEnabled());
        QVERIFY(w.MenuItem30->isChecked());
        QVERIFY(!w.MenuItem31->isChecked());
        QCOMPARE(w.MenuItem31->text(), QStringLiteral("50 ° C"));
        // Nothing set a display name, which Qt would append to every title.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

        const lumetra::ModuleState& s = f.state();
        QVERIFY(s.PortClosed);
        QVERIFY(s.DemoMode);
        QVERIFY(!s.Recording);
        QCOMPARE(s.IntervalMs, 200);
        QCOMPARE(s.RecordCount, 300);
        QCOMPARE(f.form->plot().PixelsPerRecord, 373.0 / 300);  // the next run's trace scale
        QCOMPARE(s.CalFactor, 0.01965);
    }

    void portList_data()
    {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("enabled");
        QTest::newRow("COM1 and COM3") << QStringList{"COM1", "COM3"} << "Verfügbare Ports: COM1,COM3" << QList<int>{1, 3};
        QTest::newRow("only COM10") << QStringList{"COM10"} << "Verfügbare Ports: COM10" << QList<int>{1};
        QTest::newRow("none") << QStringList{} << "Verfügbare Ports: " << QList<int>{};
        QTest::newRow("COM24 and COM8") << QStringList{"COM24", "COM8"} << "Verfügbare Ports: COM24,COM8" << QList<int>{2, 8};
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
        QCOMPARE(f.form->Label3->text(), caption);
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(f.form->ComItems[static_cast<std::size_t>(n - 1)]->isEnabled(), enabled.contains(n));
        QCOMPARE(f.form->ComItems[0]->text(), QStringLiteral("COM&1"));
    }

    void aMissingSeamIsRefusedByName_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(RequiredSeams)); ++i)
            QTest::newRow(RequiredSeams[i].first) << i;
    }

    void aMissingSeamIsRefusedByName()
    {
        QFETCH(int, row);
        const auto& [seam, leaveOut] = RequiredSeams[row];
        FormFixture f(false);
        f.alterSeams = leaveOut;
        try {
            f.make();
            QFAIL("the window was made without it");
        } catch (const std::invalid_argument& refused) {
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
        file.write(Localised("0.02000\r\n50\r\n1000\r\n").toLatin1());
        file.close();
        f.make();
        QCOMPARE(f.state().CalFactor, 0.02);
        QCOMPARE(f.state().IntervalMs, 200);
        QCOMPARE(f.state().RecordCount, 300);
        f.form->MenuItem7Click();
        QCOMPARE(f.form->StaticText6->text(), QStringLiteral("200"));
        QCOMPARE(f.form->StaticText8->text(), QStringLiteral("300"));
    }

    void unusableCalibrationFileIsReportedOnceAndKept()
    {
        FormFixture f(false);
        QFile file(QStringLiteral("REROR.cal"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc\r\n200\r\n300\r\n");
        file.close();
        f.make();
        QCOMPARE(f.state().CalFactor, 0.01965);
        QTRY_COMPARE(f.prompts->errors.size(), 1);
        QVERIFY(f.prompts->errors.first().contains(QStringLiteral("REROR.cal")));
        QVERIFY(f.prompts->errors.first().contains(QStringLiteral("abc")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("abc\r\n200\r\n300\r\n"));
    }
};

QTEST_MAIN(StartTest)
#include "tst_app_start.moc"
