// End to end through the window on the real serial line: the simulated board
// on COM1, a run of 50 records at 10 ms started with REC, saved with SAVE, and
// the file checked against what the board really sent (its command log).
#include "board_window.h"

#include <QtTest>

using Part = WindowDriver::Part;

class E2eTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void recordedRunIsSavedWithTheBoardsValues()
    {
        BoardWindow w;
        QVERIFY(w.board.start(PredictableSignals));
        w.make();
        QVERIFY(w.ui().comItem(1).enabled);  // the link exists, so COM1 is offered
        w.chooseCom1();
        QVERIFY(w.waitForLink(QStringLiteral(" OK ")));

        const QString path = w.folder.filePath(QStringLiteral("run.txt"));
        const QString wrong = RecordSaveAndCheck(w, 50, 10, path);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        QCOMPARE(w.ui().text(Part::Milliseconds), QStringLiteral("10"));
        QCOMPARE(w.ui().text(Part::RecordCount), QStringLiteral("50"));
        QVERIFY(w.prompts->errors.isEmpty());
        QCOMPARE(w.line->lostCount(), 0);
        QCOMPARE(w.linesMade, 1);

        // A second run on the same line continues where the board is now.
        const QString again = RecordSaveAndCheck(w, 30, 20, w.folder.filePath(QStringLiteral("again.txt")));
        QVERIFY2(again.isEmpty(), qPrintable(again));
    }
};

QTEST_MAIN(E2eTest)
#include "tst_app_e2e.moc"
