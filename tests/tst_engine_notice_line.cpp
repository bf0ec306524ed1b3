/*
 * Checks the texts that tell the user what stands in the way of a measurement, first sentence by
 * sentence, then put together. The functions for single sentences are tested on their wording,
 * while Notice is tested on which parts it takes, in which order, one per line. The combined table
 * builds its expected lines with the same sentence functions, so a change of wording shows up in
 * the wording tests and not there.
 */
#include "notice_line.h"

#include <QtTest>

using namespace lumetra;

namespace {

// Samples for parts that reach Notice as finished text. The table expects them back unchanged, so
// their wording and language play no role in the result.
const QString PortProblem = QStringLiteral("COM1 (/dev/ttyUSB0) cannot be opened: the device is not present.");
const QString Trigger = QStringLiteral("Trigger an: CH1 steigt über 2,50 V. REC wartet darauf.");
const QString Keeper = QStringLiteral("The run could not be filed.");

}  // namespace

class TestEngineNoticeLine : public QObject {
    Q_OBJECT
private slots:
    // One sentence: the port (with its device where that says more), that
    // the display is simulated, and the three things to check.
    void noBoard_data()
    {
        QTest::addColumn<QString>("com");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("port");
        // QtTest stores a plain literal streamed into a QString column as a QString, so these rows
        // need no QStringLiteral.
        QTest::newRow("device of its own") << "COM1" << "/dev/ttyUSB0" << "COM1 (/dev/ttyUSB0)";
        QTest::newRow("the COM name is the device") << "COM3" << "COM3" << "COM3";
        QTest::newRow("device not known yet") << "COM2" << "" << "COM2";
        // With no COM name the device stands alone, without brackets; the row above is the reverse
        // case, a COM name without a device.
        QTest::newRow("a device chosen as such") << "" << "/tmp/board" << "/tmp/board";
    }
    void noBoard()
    {
        QFETCH(QString, com);
        QFETCH(QString, device);
        QFETCH(QString, port);
        const QString text = NoBoardNotice(com, device);
        QVERIFY2(text.startsWith(QStringLiteral("Auf %1 antwortet kein Interface, ").arg(port)), qPrintable(text));
        // The list holds non-ASCII quotation marks, so each part is read as UTF-8 before the
        // search.
        for (const char* part : {"simuliert", "angeschlossen und eingeschaltet", "„COM-Port“", "Kabel"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
        // Notice separates its parts by line breaks, so a break inside this sentence would look
        // like a further notice.
        QCOMPARE(text.count(QLatin1Char('\n')), 0);
        QVERIFY(text.endsWith(QLatin1Char('?')));
        QVERIFY(!text.contains(QLatin1Char('&')));  // a menu's name as it reads, no accelerator mark
    }

    // The lines in their order; a port problem takes the place of "no board".
    void combined_data()
    {
        // Values are streamed into a row in the order of these columns, and combined() fetches
        // them by name and type. A new column therefore needs a value at the same place in each
        // row and a matching QFETCH.
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("linkMissing");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("keeper");
        QTest::addColumn<QString>("speech");
        QTest::addColumn<bool>("noPortChosen");
        QTest::addColumn<QStringList>("lines");
        // Has to use the same COM name and device that combined() puts into the parts, or the
        // expected line would name another port.
        const QString noBoard = NoBoardNotice(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"));
        // Notice gets the refusal ready made, so this one text also serves the row with a port
        // problem, although it was built for the case without one.
        const QString rec = RecRefusedNotice(QStringLiteral("COM1"), false);
        QTest::newRow("nothing") << "" << false << "" << "" << "" << QString() << false << QStringList{};
        QTest::newRow("no board") << "" << true << "" << "" << "" << QString() << false << QStringList{noBoard};
        QTest::newRow("a port problem hides no board") << PortProblem << true << "" << "" << ""
                                                       << QString() << false << QStringList{PortProblem};
        QTest::newRow("REC under no board") << "" << true << rec << "" << "" << QString() << false << QStringList{noBoard, rec};
        QTest::newRow("all of them") << PortProblem << true << rec << Trigger << Keeper
                                     << QString() << false << QStringList{PortProblem, rec, Trigger, Keeper};
        QTest::newRow("board answers, keeper speaks") << "" << false << "" << "" << Keeper << QString() << false << QStringList{Keeper};
        QTest::newRow("no board, trigger, keeper") << "" << true << "" << Trigger << Keeper
                                                   << QString() << false << QStringList{noBoard, Trigger, Keeper};
        const QString speech = SpeechUnavailableNotice(QStringLiteral("kein Audiogerät"));
        QTest::newRow("speech last") << "" << true << rec << Trigger << Keeper << speech << false
                                     << QStringList{noBoard, rec, Trigger, Keeper, speech};
        // No port is chosen and linkMissing is false: the request to choose a port takes the first
        // line, where a port problem or the missing board would otherwise stand.
        QTest::newRow("the first screen") << "" << false << "" << "" << "" << QString() << true
                                          << QStringList{ChoosePortNotice()};
        QTest::newRow("the first screen, a trigger set, speech failing")
            << "" << false << "" << Trigger << "" << speech << true << QStringList{ChoosePortNotice(), Trigger, speech};
    }
    void combined()
    {
        QFETCH(QString, port);
        QFETCH(bool, linkMissing);
        QFETCH(QString, refusal);
        QFETCH(QString, trigger);
        QFETCH(QString, keeper);
        QFETCH(QString, speech);
        QFETCH(bool, noPortChosen);
        QFETCH(QStringList, lines);
        NoticeParts parts;
        parts.port = port;
        parts.linkMissing = linkMissing;
        parts.comName = QStringLiteral("COM1");
        parts.device = QStringLiteral("/dev/ttyUSB0");
        parts.refusal = refusal;
        parts.trigger = trigger;
        parts.keeper = keeper;
        parts.speech = speech;
        parts.noPortChosen = noPortChosen;
        // Comparing the whole text also proves that an empty part leaves no blank line. With no
        // board, a trigger and a keeper text, the empty refusal between the first two adds nothing
        // and three lines remain; with all parts empty the result is empty.
        QCOMPARE(Notice(parts), lines.join(QLatin1Char('\n')));
    }

    // Under "no board" REC says only what it did not do; under a port problem
    // it names the port, which the line above does not put that way.
    void recRefused()
    {
        // The second argument says whether a port problem stands in the line above: false gives
        // the short form, true the one that names COM2.
        const QString alone = RecRefusedNotice(QStringLiteral("COM2"), false);
        QVERIFY2(alone.startsWith(QStringLiteral("REC startet keine Messung")), qPrintable(alone));
        const QString underProblem = RecRefusedNotice(QStringLiteral("COM2"), true);
        QVERIFY2(underProblem.contains(QStringLiteral("auf COM2 kein Interface")), qPrintable(underProblem));
        QVERIFY(SingleShotWithoutBoardNotice(QStringLiteral("COM2")).contains(QStringLiteral("nicht von der Platine")));
    }
};

QTEST_MAIN(TestEngineNoticeLine)
#include "tst_engine_notice_line.moc"
