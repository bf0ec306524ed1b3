// Why a port does not work, as plain logic: the cause of a failed open found
// from the device, the words for it, and replies that an adapter holds back.
#include "fake_serial_line.h"
#include "open_failure.h"
#include "protocol.h"
#include "reply_delay.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using lumetra::OpenFailure;

class PortProblemsLogicTest : public QObject {
    Q_OBJECT

private slots:
    void causeFromTheDevice()
    {
#ifndef Q_OS_UNIX
        QSKIP("devices are files on Unix only");
#else
        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
        QCOMPARE(lumetra::OpenFailureCause(device, false), ENOENT);
        QCOMPARE(lumetra::OpenFailureCause(device, true), ENOENT);  // gone is gone, whatever the port said

        const QString dangling = dir.filePath(QStringLiteral("board"));
        QVERIFY(QFile::link(device, dangling));
        QCOMPARE(lumetra::OpenFailureCause(dangling, true), ENOENT);  // a board that ended leaves its link

        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A permission error on a device this user may use: another program has it.
        QCOMPARE(lumetra::OpenFailureCause(dangling, true), EBUSY);
        QCOMPARE(lumetra::OpenFailureCause(device, false), 0);
#endif
    }

    void notice_data()
    {
        QTest::addColumn<QString>("comName");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("notice");  // %d: the device, %g: its group

        QTest::newRow("no permission")
            << "COM1" << EACCES << "Keine Berechtigung" << QString()
            << "COM1 (%d) kann nicht geöffnet werden: Keine Berechtigung. Das Gerät gehört der Gruppe „%g“: "
               "Treten Sie ihr bei (sudo adduser $USER %g) und melden Sie sich danach ab und wieder an.";
        QTest::newRow("in use, holder known")
            << "COM2" << EBUSY << "" << "minicom (Prozess 4711)"
            << "COM2 (%d) kann nicht geöffnet werden: Ein anderes Programm benutzt es: minicom (Prozess 4711). "
               "Lumetra öffnet es, sobald das Programm es freigibt.";
        QTest::newRow("in use") << "COM2" << EBUSY << "" << QString()
                                << "COM2 (%d) kann nicht geöffnet werden: Ein anderes Programm benutzt es. "
                                   "Lumetra öffnet es, sobald das Programm es freigibt.";
        QTest::newRow("not present") << "COM3" << ENOENT << "Datei oder Verzeichnis nicht gefunden" << QString()
                                     << "COM3 (%d) kann nicht geöffnet werden: Das Gerät ist nicht vorhanden. "
                                        "Lumetra öffnet es, sobald es angeschlossen ist.";
        // The system's own words join the sentence as they are.
        QTest::newRow("the system's words") << "COM4" << EIO << "Eingabe-/Ausgabefehler" << QString()
                                            << "COM4 (%d) kann nicht geöffnet werden: Eingabe-/Ausgabefehler.";
        QTest::newRow("no words at all") << "COM4" << 0 << "" << QString()
                                         << "COM4 (%d) kann nicht geöffnet werden: Unbekannter Fehler.";
        QTest::newRow("named by its device") << "%d" << ENOENT << "" << QString()
                                             << "%d kann nicht geöffnet werden: Das Gerät ist nicht vorhanden. "
                                                "Lumetra öffnet es, sobald es angeschlossen ist.";
    }

    void notice()
    {
        QFETCH(QString, comName);
        QFETCH(int, systemError);
        QFETCH(QString, systemText);
        QFETCH(QString, holder);
        QFETCH(QString, notice);

        QTemporaryDir dir;
        const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
        QFile file(device);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString group = QFileInfo(device).group();
        QVERIFY(!group.isEmpty());
        comName.replace(QStringLiteral("%d"), device);
        notice.replace(QStringLiteral("%d"), device).replace(QStringLiteral("%g"), group);

        QCOMPARE(lumetra::OpenFailureNotice(comName, OpenFailure{device, systemError, systemText}, holder), notice);
    }

    void noNoticeWithoutFailure()
    {
        QVERIFY(lumetra::OpenFailureNotice(QStringLiteral("COM1"), OpenFailure{}).isEmpty());
    }

    // The answer's time from the command, on a clock the scripted line moves.
    void measuresTheAnswersDelay_data()
    {
        QTest::addColumn<QByteArray>("stale");    // held before the measurement
        QTest::addColumn<QByteArray>("answer");   // what comes after the command, one byte per receive
        QTest::addColumn<int>("msPerReceive");    // how long each receive takes
        QTest::addColumn<int>("delay");

        QTest::newRow("held back 17 ms") << QByteArray() << QByteArray("\xde", 1) << 17 << 17;
        QTest::newRow("in time") << QByteArray() << QByteArray("\xde", 1) << 1 << 1;
        QTest::newRow("single-shot board") << QByteArray() << QByteArray("\x01", 1) << 20 << 20;
        QTest::newRow("stale bytes are dropped first")
            << QByteArray("\xde\xde\x10\x20", 4) << QByteArray("\xde", 1) << 18 << 18;
        QTest::newRow("bytes that are no answer are passed over")
            << QByteArray() << QByteArray("\x10\x20\xde", 3) << 5 << 15;
        QTest::newRow("no answer") << QByteArray() << QByteArray() << 50 << -1;
        QTest::newRow("the answer after the limit") << QByteArray() << QByteArray("\x10\x10\x10\x10\x10\xde", 6)
                                                    << 60 << -1;
    }

    void measuresTheAnswersDelay()
    {
        QFETCH(QByteArray, stale);
        QFETCH(QByteArray, answer);
        QFETCH(int, msPerReceive);
        QFETCH(int, delay);

        FakeSerialLine line;
        line.open(QStringLiteral("COM1"));
        line.held = stale;
        line.board = [&answer](std::uint8_t cmd) {
            return cmd == lumetra::IdentifyCommand ? answer : QByteArray();
        };
        qint64 now = 1000;
        line.observer = [&now, msPerReceive](const FakeSerialLine::Call& call) {
            if (call.op == FakeSerialLine::Op::ReceiveByte)
                now += std::min(msPerReceive, call.value);
        };
        QCOMPARE(lumetra::MeasureReplyDelay(line, lumetra::ReplyDelayLimitMs, [&now] { return now; }), delay);
        QCOMPARE(line.values(FakeSerialLine::Op::Send), std::vector<int>{lumetra::IdentifyCommand});
        QCOMPARE(line.count(FakeSerialLine::Op::Discard), 1);
        QVERIFY(now - 1000 <= lumetra::ReplyDelayLimitMs);
    }

    // Tick by tick: stray bytes ask for a measurement; a delay longer than
    // the link test waits is named until a tick is clean again.
    void watchFollowsTheTicks()
    {
        lumetra::ReplyDelayWatch watch;
        QVERIFY(!watch.strayFound(0));
        watch.linkAnswered(true);
        QCOMPARE(watch.delayMs(), -1);

        QVERIFY(watch.strayFound(4));
        watch.measured(19);
        watch.linkAnswered(false);
        QCOMPARE(watch.delayMs(), -1);  // one late answer alone may be the machine's
        QVERIFY(watch.strayFound(4));
        watch.measured(17);
        watch.linkAnswered(false);
        QCOMPARE(watch.delayMs(), 17);

        QVERIFY(watch.strayFound(5));
        watch.measured(-1);  // no answer at all this time: what was measured stands
        watch.linkAnswered(false);
        QCOMPARE(watch.delayMs(), 17);

        QVERIFY(!watch.strayFound(0));
        watch.linkAnswered(false);  // nothing answered in time either: still held back
        QCOMPARE(watch.delayMs(), 17);

        QVERIFY(!watch.strayFound(0));
        watch.linkAnswered(true);  // the answer came in time and nothing stray
        QCOMPARE(watch.delayMs(), -1);

        QVERIFY(watch.strayFound(1));
        watch.measured(lumetra::LinkAnswerWaitMs);  // in time: the stray byte had another cause
        QCOMPARE(watch.delayMs(), -1);

        QVERIFY(watch.strayFound(1));
        watch.measured(30);  // the one before was in time: not named yet
        QCOMPARE(watch.delayMs(), -1);
        watch.measured(40);
        QCOMPARE(watch.delayMs(), 30);
        watch.reset();
        QCOMPARE(watch.delayMs(), -1);
        watch.measured(30);  // nothing before it since the new port
        QCOMPARE(watch.delayMs(), -1);
    }

    void delayNotice()
    {
        QVERIFY(lumetra::ReplyDelayNotice(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"), -1).isEmpty());
        QCOMPARE(lumetra::ReplyDelayNotice(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"), 17),
                 QStringLiteral("Der Adapter an COM1 (/dev/ttyUSB0) verzögert Antworten um etwa 17 ms; Lumetra wartet "
                                "8 ms auf die Antwort der Platine. Stellen Sie seinen Latenz-Timer auf 1 ms: echo 1 | "
                                "sudo tee /sys/bus/usb-serial/devices/ttyUSB0/latency_timer"));
        // A device that is no USB serial adapter of the kernel gets the general advice.
        const QString other = lumetra::ReplyDelayNotice(QStringLiteral("COM2"), QStringLiteral("/dev/ttyACM0"), 20);
        QVERIFY(other.contains(QStringLiteral("verzögert Antworten um etwa 20 ms")));
        QVERIFY(other.contains(QStringLiteral("Latenz-Timer auf 1 ms")));
        QVERIFY(!other.contains(QStringLiteral("/sys/")));
    }
};

QTEST_GUILESS_MAIN(PortProblemsLogicTest)
#include "tst_acquisition_port_problems.moc"
