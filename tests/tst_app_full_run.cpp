// The full-length run: 32000 records at 10 ms (5 min 20 s) through the window
// on the simulated board, saved, and the file's 32002 lines checked against
// what the board sent; once more with the run view open and following the
// run all the way. Run by scripts/full-run.sh; skipped unless
// LUMETRA_FULL_RUN=1.
#include "board_window.h"
#include "recorder_process.h"
#include "run_view_window.h"

#include <QtTest>

#include <ctime>

using Part = WindowDriver::Part;

class FullRunTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (qEnvironmentVariableIntValue("LUMETRA_FULL_RUN") != 1)
            QSKIP("full-length run: set LUMETRA_FULL_RUN=1 to run it");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void thirtyTwoThousandRecordsAtTenMilliseconds_data()
    {
        QTest::addColumn<bool>("viewOpen");
        QTest::newRow("window") << false;
        QTest::newRow("window, run view following") << true;
    }

    void thirtyTwoThousandRecordsAtTenMilliseconds()
    {
        QFETCH(bool, viewOpen);
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));
        QCOMPARE(w.ui().text(Part::Duration), QStringLiteral("MESSDAUER: 00:01:00"));

        const QString path = w.folder.filePath(QStringLiteral("full.txt"));
        const std::clock_t before = std::clock();
        const std::function<void()> openView = [&w] { w.ui().doubleClickPlot(); };
        const QString wrong = RecordSaveAndCheck(w, 32000, 10, path, MarksAllowed::HealthyBoard(),
                                                 viewOpen ? openView : std::function<void()>{});
        const double processorS = double(std::clock() - before) / CLOCKS_PER_SEC;
        const std::optional<BoardRun> run = LongestRunInLog(w.board.commands());
        QVERIFY(run);
        // Beside the recorder's figure (tst_record_full_run); the processor
        // time includes the check of the run and the file.
        qInfo("Full-length figure, %s: %d records at 10 ms, %d marked, processor time %.2f s, longest gap "
              "between sample commands %.1f ms (before command %lld of %d)",
              QTest::currentDataTag(), run->commands, w.ui().recordsWithoutReplyShown(), processorS,
              double(run->longestGapNs) / 1e6, qlonglong(run->longestGapBefore), run->commands);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(w.ui().text(Part::Duration), QStringLiteral("MESSDAUER: 00:05:20"));
        const lumetra::Parsed<QStringList> saved = CrLfLines(path);
        QVERIFY2(saved, qPrintable(saved.why()));
        QCOMPARE(saved.value().size(), 32002);
        QVERIFY(w.prompts->errors.isEmpty());
        QCOMPARE(w.line->lostCount(), 0);
        if (viewOpen) {
            QVERIFY(w.form->runView());
            QCOMPARE(w.form->runView()->run().count(), 32000);
        }
    }
};

QTEST_MAIN(FullRunTest)
#include "tst_app_full_run.moc"
