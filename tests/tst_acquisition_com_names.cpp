// The COM names and the devices behind them: LUMETRA_COMn, the fallback
// device names, which names count as available, and the port-list text.

#include "com_names.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

// Both mapping tests drive the code through environment variables, which belong to the whole
// process, so cleanup() has to undo them before the next test runs. The scratch directory lives as
// long as the test object and is deleted with it.
class TestComNames : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void comNameMapsToDevice();
    void availableComNamesAreThoseWhoseDeviceExists();
    void joinPortNames_data();
    void joinPortNames();

private:
    QTemporaryDir dir_;
};

void TestComNames::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, so none runs with paths
    // in a directory that was never created.
    QVERIFY(dir_.isValid());
}

// Qt Test calls this after each test function, even a failed one, so an override for COM1 to COM8
// cannot leak into the next.
void TestComNames::cleanup()
{
    for (int n = 1; n <= 8; ++n)
        qunsetenv(qPrintable(QStringLiteral("LUMETRA_COM%1").arg(n)));
}

void TestComNames::comNameMapsToDevice()
{
#ifdef Q_OS_WIN
    QCOMPARE(DeviceForComName(QStringLiteral("COM3")), QStringLiteral("COM3"));
#else
    qputenv("LUMETRA_COM3", "/tmp/some-board");
    QCOMPARE(DeviceForComName(QStringLiteral("COM3")), QStringLiteral("/tmp/some-board"));
    // Without an override the device number is one lower than the COM number: COM2 gives ttyS1 and
    // COM8 gives ttyS7.
    QCOMPARE(DeviceForComName(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    QCOMPARE(DeviceForComName(QStringLiteral("COM8")), QStringLiteral("/dev/ttyS7"));
    qputenv("LUMETRA_COM3", "");
    QCOMPARE(DeviceForComName(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
    // COM9 lies past the last mapped name, so it comes back unchanged, as does a path that is
    // already a device.
    QCOMPARE(DeviceForComName(QStringLiteral("COM9")), QStringLiteral("COM9"));
    QCOMPARE(DeviceForComName(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
#endif
}

void TestComNames::availableComNamesAreThoseWhoseDeviceExists()
{
#ifdef Q_OS_WIN
    QSKIP("the system lists its own port names");
#else
    const QString file = dir_.filePath(QStringLiteral("device"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString goodLink = dir_.filePath(QStringLiteral("good-link"));
    const QString danglingLink = dir_.filePath(QStringLiteral("dangling-link"));
    QVERIFY(QFile::link(file, goodLink));
    QVERIFY(QFile::link(dir_.filePath(QStringLiteral("nothing")), danglingLink));

    // Every name is first pointed at a missing path. Otherwise the serial devices of the machine
    // running the test could count as available and change the result.
    for (int n = 1; n <= 8; ++n)
        qputenv(qPrintable(QStringLiteral("LUMETRA_COM%1").arg(n)),
                dir_.filePath(QStringLiteral("absent%1").arg(n)).toLocal8Bit());
    qputenv("LUMETRA_COM2", file.toLocal8Bit());
    qputenv("LUMETRA_COM5", goodLink.toLocal8Bit());
    // The link itself exists but its target does not, so COM6 must stay out of the list while
    // COM5, whose link resolves, is in it.
    qputenv("LUMETRA_COM6", danglingLink.toLocal8Bit());

    QCOMPARE(AvailableComNames(), (QStringList{QStringLiteral("COM2"), QStringLiteral("COM5")}));
#endif
}

void TestComNames::joinPortNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("joined");

    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("one") << QStringList{"COM1"} << QStringLiteral("COM1");
    QTest::newRow("two") << QStringList{"COM1", "COM3"} << QStringLiteral("COM1,COM3");
    // A blank, comma, quote or control character puts the name in quotes; a plain name stays bare.
    QTest::newRow("blank") << QStringList{"COM1", "USB Port"} << QStringLiteral("COM1,\"USB Port\"");
    QTest::newRow("comma") << QStringList{"a,b"} << QStringLiteral("\"a,b\"");
    // Quotes inside a quoted name are doubled, so the two around hi become four, plus the
    // enclosing pair.
    QTest::newRow("quote") << QStringList{"say \"hi\""} << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("control") << QStringList{QStringLiteral("COM\t7")} << QStringLiteral("\"COM\t7\"");
    QTest::newRow("empty name") << QStringList{"", "COM2"} << QStringLiteral(",COM2");
}

void TestComNames::joinPortNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, joined);
    QCOMPARE(JoinPortNames(names), joined);
}

QTEST_GUILESS_MAIN(TestComNames)
#include "tst_acquisition_com_names.moc"
