// The full-length run without a window: "lumetra record" with no display,
// 32000 records at 10 ms (5 min 20 s) on the simulated board, the data file
// checked line by line against the board's log. Prints the records marked,
// the processor time the recorder used and the longest gap between two
// sample commands, beside the window's full-length run (tst_app_full_run).
// Run by scripts/full-run.sh; skipped unless LUMETRA_FULL_RUN=1.
// LUMETRA_FULL_RUN_RECORDS takes a shorter run (a multiple of 10).
#include "boardsim_process.h"
#include "folders.h"
#include "number_format.h"
#include "record_exit.h"
#include "recorder_process.h"
#include "run_rules.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

class RecordFullRunTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (qEnvironmentVariableIntValue("LUMETRA_FULL_RUN") != 1)
            QSKIP("full-length run: set LUMETRA_FULL_RUN=1 to run it");
        if (RecorderProcess::program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    void thirtyTwoThousandRecordsAtTenMillisecondsHeadless()
    {
        bool given = false;
        const int records = qEnvironmentVariableIntValue("LUMETRA_FULL_RUN_RECORDS", &given);
        const int count = given ? records : 32000;
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count",
                                                  QString::number(count), "--output", "full.txt"},
                                                 count * 10 + 60000);
        QVERIFY2(o.finished && !o.crashed, qPrintable(o.err));

        static const QRegularExpression summary(QStringLiteral(
            "(\\d+) of (\\d+) records in ([0-9:]+), (\\d+) marked, processor time ([0-9.]+) s"));
        const QRegularExpressionMatch m = summary.match(o.err);
        QVERIFY2(m.hasMatch(), qPrintable(o.err));
        const QList<LoggedCommand> log = board.commands();
        const std::optional<BoardRun> run = LongestRunInLog(log);
        QVERIFY(run);
        qInfo("Full-length figure, recorder: %d records at 10 ms in %s, %s marked, processor time %s s, longest gap "
              "between sample commands %.1f ms (before command %lld of %d)",
              count, qPrintable(m.captured(3)), qPrintable(m.captured(4)), qPrintable(m.captured(5)),
              double(run->longestGapNs) / 1e6, qlonglong(run->longestGapBefore), run->commands);

        QCOMPARE(o.exitCode, ExitCode(RecordExit::Complete));
        QCOMPARE(m.captured(1).toInt(), count);
        QCOMPARE(m.captured(4).toInt(), 0);
        QCOMPARE(run->commands, count);
        const QString wrong = FileHoldsBoardRun(ReadAll(work.filePath(QStringLiteral("full.txt"))), *run, log, 10,
                                                0.01965, SystemDecimalSeparator());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_GUILESS_MAIN(RecordFullRunTest)
#include "tst_record_full_run.moc"
