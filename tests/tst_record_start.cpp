// "lumetra record" with a setup and a start time, the real program on the
// simulated board: the setup's settings in the data file, the command line
// winning over them; the first sample command at the start time on the
// board's own log; a signal before the start time leaves no run.
#include "board_window.h"
#include "folders.h"
#include "monotonic_clock.h"
#include "protocol.h"
#include "record_exit.h"
#include "recorder_process.h"
#include "setup_file.h"

#include <QtTest>

#include <csignal>

using namespace lumetra;

namespace {

// The failure message for a recorder that ended in an unexpected way. The last arg() call fills %2
// and %3 in one pass, so a percent sign followed by a digit in the recorder's own output is not
// taken for a place to fill.
QString Why(const RecorderOutcome& o)
{
    return QStringLiteral("exit %1%2, standard error:\n%3")
        .arg(o.exitCode)
        .arg(o.finished ? QString() : QStringLiteral(" (did not finish)"), o.err);
}

// Gives the first line of a data file, or an empty string if it has no lines. If the file does not
// parse, the reason comes back in its place, so a caller's startsWith() fails and its message
// shows why.
QString HeaderOf(const QString& path)
{
    const Parsed<QStringList> lines = CrLfLines(ReadAll(path));
    return lines ? lines.value().value(0) : lines.why();
}

// A short run, 50 records at 20 ms, or about one second. The COM name stays empty, so the device
// path passed in is the only port the setup offers.
Setup BoardSetup(const QString& device)
{
    Setup s;
    s.title = QStringLiteral("Kurz");
    s.interval = SetupInterval{0, 0, 20};
    s.recordCount = 50;
    s.port = SetupPort{QString(), device};
    return s;
}

}  // namespace

class RecordStartTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Without the recorder or the
    // simulated board the tests are skipped, not failed.
    void init()
    {
        if (RecorderProcess::program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    // The blank that ends each expected header matters: without it, an interval of 20 would also
    // match 200.
    void aSetupAndTheOptionsThatWin_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("header");
        QTest::newRow("the setup alone") << QStringList{} << QStringLiteral("Anzahl: 50 Intervall [ms]: 20 ");
        QTest::newRow("count and interval named")
            << QStringList{"--count", "30", "--interval", "10ms"} << QStringLiteral("Anzahl: 30 Intervall [ms]: 10 ");
    }

    // Runs the recorder to its end with the setup and the row's options, then reads the settings
    // back from the data file it wrote, so what is checked is what took effect and not only what
    // was parsed.
    void aSetupAndTheOptionsThatWin()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, header);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        // The board has to be running before its link() goes into the setup as the port.
        QVERIFY(board.start(PredictableSignals));
        const QString setup = work.filePath(QStringLiteral("kurz.lumetra"));
        QVERIFY(WriteSetupFile(setup, BoardSetup(board.link())).ok());
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 QStringList{"--setup", setup, "--output", "run.txt"} + options);
        // Whether it finished is asked first: after a timeout the exit code says nothing.
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        QVERIFY2(HeaderOf(work.filePath(QStringLiteral("run.txt"))).startsWith(header),
                 qPrintable(HeaderOf(work.filePath(QStringLiteral("run.txt")))));
        QVERIFY2(o.err.contains(QStringLiteral("Setup 'Kurz' (%1).").arg(setup)), qPrintable(o.err));
    }

    // The setup's port is an adapter not plugged in; --port names the board.
    void thePortOnTheCommandLineWins()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(PredictableSignals));
        const QString setup = work.filePath(QStringLiteral("kurz.lumetra"));
        // Nothing creates this path inside the temporary folder, so opening it has to fail.
        QVERIFY(WriteSetupFile(setup, BoardSetup(work.filePath(QStringLiteral("absent")))).ok());
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--setup", setup, "--port", board.link(), "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        QVERIFY(HeaderOf(work.filePath(QStringLiteral("run.txt"))).startsWith(QStringLiteral("Anzahl: 50 ")));
        // Without it, the setup's port is the one tried.
        const RecorderOutcome absent = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                      {"--setup", setup, "--output", "run2.txt"});
        // The counterpart to the run above: the same setup without --port ends with the port's
        // exit code and names the absent path. This shows that the first run succeeded because of
        // --port.
        QVERIFY2(absent.finished && absent.exitCode == ExitCode(RecordExit::Port), qPrintable(Why(absent)));
        QVERIFY2(absent.err.contains(work.filePath(QStringLiteral("absent"))), qPrintable(absent.err));
    }

    // Two seconds ahead: the port opens at once and the board is polled
    // meanwhile; the run's first sample command comes at the start time,
    // within one interval, on the board's own clock.
    void theRunBeginsAtTheStartTime()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        constexpr int IntervalMs = 50;
        const QDateTime now = QDateTime::currentDateTime();
        // With the milliseconds cut off below, the target lies between 1.5 and 2.5 s ahead,
        // depending on where in the current second the test starts. A smaller addition would leave
        // too little time to see the board polled beforehand.
        QDateTime target = now.addMSecs(2500);
        target.setTime(QTime(target.time().hour(), target.time().minute(), target.time().second()));  // whole seconds
        // Carries the target from the wall clock over to the monotonic clock, on which the log's
        // times are compared: the monotonic time now plus the milliseconds still to go, in
        // nanoseconds. The wall clock is read afresh, because the earlier reading is already a
        // little old.
        const qint64 targetNs = MonotonicNs() + QDateTime::currentDateTime().msecsTo(target) * 1000000;
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "50ms", "--count", "20", "--output", "run.txt",
                                "--start-at", target.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}));
        // The wait of up to 2.5 s and a run of 20 records at 50 ms need about 3.5 s, so 30 s is
        // reached only if the recorder hangs.
        const RecorderOutcome o = recorder.wait(30000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        // The text stops after "(in " because the remaining wait differs from one test run to the
        // next.
        QVERIFY2(o.err.contains(QStringLiteral("The run begins at %1 (in ")
                                    .arg(target.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))),
                 qPrintable(o.err));
        // If "Started." is missing, indexOf() gives -1. The check above has shown that the other
        // text is there, at 0 or later, so a missing line fails here too.
        QVERIFY2(o.err.indexOf(QStringLiteral("Started.")) > o.err.indexOf(QStringLiteral("The run begins at")),
                 qPrintable(o.err));

        const QList<LoggedCommand> log = board.commands();
        const std::optional<BoardRun> run = LongestRunInLog(log);
        QVERIFY(run);
        // One sample command per record: --count 20 has to show as 20 commands in a row on the
        // board's side.
        QCOMPARE(run->commands, 20);
        const qint64 offNs = log[run->first].ns - targetNs;
        qInfo("first sample command %.1f ms from the start time", double(offNs) / 1e6);
        // Too early fails just as too late does. The limit is one interval, 50 ms or 50,000,000
        // ns.
        QVERIFY2(std::llabs(offNs) < qint64(IntervalMs) * 1000000,
                 qPrintable(QStringLiteral("the first sample command came %1 ms from the start time").arg(double(offNs) / 1e6)));
        // The link was watched before: identify commands well ahead of the start.
        int polls = 0;
        // Only identify commands more than one second before the target count, so the exchange
        // right at the start of the run cannot pass for polling.
        for (qsizetype i = 0; i < run->first; ++i)
            if (log[i].byte == IdentifyCommand && log[i].ns < targetNs - 1000000000LL)
                ++polls;
        // A single identify command could be just one check of the port; two show that the board
        // is asked repeatedly during the wait.
        QVERIFY2(polls >= 2, qPrintable(QString::number(polls)));
        QVERIFY(HeaderOf(work.filePath(QStringLiteral("run.txt"))).startsWith(QStringLiteral("Anzahl: 20 ")));
    }

    // The start time is an hour off, so the run cannot begin while the test is going on, and
    // whatever is left behind could only come from the stopped wait.
    void aSignalBeforeTheStartTimeLeavesNoRun()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(PredictableSignals));
        const QString later = QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("HH:mm"));
        // The date goes along with the time because late in the evening an hour ahead falls on the
        // next day, and a bare time of day would then be refused as passed.
        const QString inAnHour = QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("yyyy-MM-ddT")) + later;
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "100", "--output", "run.txt",
                                "--start-at", inAnHour}));
        // The signal may go out only once this line has appeared. Sent earlier, it could reach the
        // program before it waits for the start time, and another path would be tested.
        QVERIFY2(recorder.waitForError(QStringLiteral("The run begins at"), 10000), qPrintable(recorder.errorSoFar()));
        recorder.signal(SIGTERM);
        // The signal has to end the wait at once; a recorder that slept on towards its start time
        // would run into this limit.
        const RecorderOutcome o = recorder.wait(5000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::StoppedEarly), qPrintable(Why(o)));
        QVERIFY2(o.err.contains(QStringLiteral("Stopped before the start time: no run.")), qPrintable(o.err));
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("run.txt"))));
        // entryList() also gives an empty list for a folder that does not exist, so this holds
        // whether or not the folder for kept runs was made.
        QVERIFY(QDir(recorder.keptRunsFolder()).entryList(QDir::Files).isEmpty());
    }

    // The other options given in the test are complete and valid, so the start time is the one
    // thing that can lead to the usage exit code.
    void pastAndMalformedStartTimesOpenNothing_data()
    {
        QTest::addColumn<QString>("startAt");
        QTest::addColumn<QString>("why");
        QTest::newRow("past") << "2020-06-01T08:00" << "has passed";
        QTest::newRow("malformed") << "22 Uhr" << "is not understood";
    }

    void pastAndMalformedStartTimesOpenNothing()
    {
        QFETCH(QString, startAt);
        QFETCH(QString, why);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        const RecorderOutcome o =
            RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                           {"--port", board.link(), "--interval", "10ms", "--count", "100", "--start-at", startAt});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Usage), qPrintable(Why(o)));
        QVERIFY2(o.err.contains(why), qPrintable(o.err));
        // Lets events still queued in this process be handled first, so that the count below is
        // not taken too early.
        QVERIFY(RunEventLoopPasses(3));
        // Not even an identify command may arrive: the start time has to be refused before the
        // board is spoken to.
        QCOMPARE(board.commands().size(), 0);
    }
};

QTEST_GUILESS_MAIN(RecordStartTest)
#include "tst_record_start.moc"
