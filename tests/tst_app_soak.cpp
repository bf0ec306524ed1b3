// The leak soak: a monitored minute and a run of 2000 records at 10 ms
// through the window on the simulated board, saved and checked. Run under the
// leak checker by scripts/sanitize.sh; skipped unless LUMETRA_SOAK=1.
#include "board_window.h"

#include <QtTest>

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (qEnvironmentVariableIntValue("LUMETRA_SOAK") != 1)
            QSKIP("leak soak: set LUMETRA_SOAK=1 to run it");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void monitoredMinuteAndLongRun()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));

        const qint64 rssBefore = ResidentKiB();
        const int polls = w.board.count(lumetra::SampleCommand);  // what the board was asked
        QElapsedTimer clock;
        clock.start();
        int okTicks = 0;
        int ticks = 0;
        while (clock.elapsed() < 60000) {
            QVERIFY(w.waitTicks(1));
            ++ticks;
            okTicks += w.linkText() == QStringLiteral(" OK ") ? 1 : 0;
        }
        const qint64 rssAfter = ResidentKiB();
        qInfo("monitored 60 s: %d ticks, %d with \" OK \", resident %lld KiB -> %lld KiB", ticks, okTicks,
              rssBefore, rssAfter);
        QVERIFY(w.board.count(lumetra::SampleCommand) - polls >= 150);  // 180 at 333 ms
        QVERIFY2(okTicks >= ticks - 3, "the board is heard at (nearly) every tick");
        if (rssBefore > 0)
            QVERIFY2(rssAfter - rssBefore < 16 * 1024, "monitoring does not grow");

        // This soak runs in the sanitizer build beside other tests, which slows
        // the window several times over: replies it takes late leave more
        // records marked than a release build would (51 of 2000 seen). The
        // store and the file must still hold every record's own reply or a mark.
        const QString wrong = RecordSaveAndCheck(w, 2000, 10, w.folder.filePath(QStringLiteral("long.txt")),
                                                 MarksAllowed::AtMost(2000 / 10));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(w.prompts->errors.isEmpty());
        QCOMPARE(w.line->lostCount(), 0);
    }
};

QTEST_MAIN(SoakTest)
#include "tst_app_soak.moc"
