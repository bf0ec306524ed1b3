// "lumetra record" as the user starts it, the real program with no display
// and no Qt platform plugin, on the simulated board: the data file is what
// SAVE in the window writes; SIGINT and SIGTERM keep what was taken; the exit
// codes; a port that is silent; a wrong setting refused
// before the port is opened; and the run kept where the window lists it.
#include "board_window.h"
#include "calibration_file.h"
#include "kept_fixture.h"
#include "link_status.h"
#include "number_format.h"
#include "protocol.h"
#include "record_exit.h"
#include "recorder_process.h"

#include <QStandardPaths>
#include <QtTest>

#include <csignal>

using namespace lumetra;

namespace {

// Four different constants: a reply in the wrong place would show.
const QStringList ConstSignals{QStringLiteral("--ch1"), QStringLiteral("const:51"), QStringLiteral("--ch2"),
                               QStringLiteral("const:200"), QStringLiteral("--ch3"), QStringLiteral("const:128"),
                               QStringLiteral("--ch4"), QStringLiteral("const:7")};

QString Why(const RecorderOutcome& o)
{
    return QStringLiteral("exit %1%2, standard error:\n%3")
        .arg(o.exitCode)
        .arg(o.finished ? QString() : QStringLiteral(" (did not finish)"), o.err);
}

// A calibration file with `factor`, written as the window would write it here.
bool WriteCalibration(const QString& path, double factor)
{
    ModuleState state;
    state.calibration.CalFactor = factor;
    return WriteBytes(path, CalibrationFileContents(state, SystemDecimalSeparator()));
}

}  // namespace

class RecordHeadlessTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (RecorderProcess::program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    // The same replies through the window and SAVE, and through the recorder:
    // the same bytes, with a calibration file of the working folder, a
    // temperature scale and the locale's decimal separator.
    void theDataFileIsWhatSaveInTheWindowWrites()
    {
        constexpr double Factor = 0.02;
        BoardWindow w;
        QVERIFY(w.board.start(ConstSignals));
        QVERIFY(WriteCalibration(w.folder.filePath(CalibrationFileName), Factor));
        w.make();
        QVERIFY(w.chooseComAndWaitForLink(1));
        QCOMPARE(w.state().calibration.CalFactor, Factor);
        w.ui().chooseUnit(Unit::Celsius100);
        w.setIntervalMs(20);
        w.setRecordCount(50);
        w.rec();
        QVERIFY(w.waitFinished(20000));
        QVERIFY(w.waitTicks(2));  // the live record after the run, as SAVE a moment later writes it
        const QString windowFile = w.folder.filePath(QStringLiteral("window.txt"));
        w.save(windowFile);
        QVERIFY(w.prompts->errors.isEmpty());

        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        QVERIFY(WriteCalibration(work.filePath(CalibrationFileName), Factor));
        const RecorderOutcome o = RecordHeadless(
            work.path(), work.filePath(QStringLiteral("data")),
            {"--port", board.link(), "--interval", "20ms", "--count", "50", "--unit", "100C", "--output", "run.txt"});
        QVERIFY2(o.finished && !o.crashed && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        QCOMPARE(ReadAll(work.filePath(QStringLiteral("run.txt"))), ReadAll(windowFile));
        QVERIFY2(o.err.contains(QStringLiteral("50 of 50 records in")), qPrintable(o.err));
        QVERIFY(o.out.isEmpty());
    }

    // Every record is the reply to its own command, record 0 the reading
    // just before saving; the CSV export's separators do not follow the
    // locale; one progress line per tenth when standard error is no terminal.
    void aCompleteRunAndItsExport_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("semicolon") << "semicolon" << ";" << ",";
        QTest::newRow("comma") << "comma" << "," << ".";
    }

    void aCompleteRunAndItsExport()
    {
        QFETCH(QString, style);
        QFETCH(QString, field);
        QFETCH(QString, decimal);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        const RecorderOutcome o =
            RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                           {"--port", board.link(), "--interval", "10ms", "--count", "300", "--output", "run.txt",
                            "--csv", "run.csv", "--csv-style", style});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));

        const QList<LoggedCommand> log = board.commands();
        const std::optional<BoardRun> run = LongestRunInLog(log);
        QVERIFY(run);
        QCOMPARE(run->commands, 300);
        const QString wrong = FileHoldsBoardRun(ReadAll(work.filePath(QStringLiteral("run.txt"))), *run, log, 10,
                                                0.01965, SystemDecimalSeparator());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        const Parsed<QStringList> csv = CrLfLines(ReadAll(work.filePath(QStringLiteral("run.csv"))));
        QVERIFY2(csv, qPrintable(csv.why()));
        QCOMPARE(csv.value().size(), 301);
        const QByteArray heading = QStringLiteral("Zeit [s]%1CH1 [V]%1CH2 [V]%1CH3 [V]%1CH4 [V]%1gemessen [s]%1vollständig")
                                       .arg(field)
                                       .toUtf8();
        QCOMPARE(csv.value()[0], QString::fromLatin1(QByteArrayLiteral("\xEF\xBB\xBF") + heading));
        // Record 2: the second reading after the poll's, whole, planned at 20 ms.
        const std::array<int, 4> raw = PredictableReading(run->firstReading + 1);
        const QStringList cells = csv.value()[2].split(field);
        QCOMPARE(cells.size(), 7);
        QCOMPARE(cells[0], QStringLiteral("0") + decimal + QStringLiteral("020"));
        QCOMPARE(cells[1], QString::number(raw[0] * 0.01965, 'f', 2).replace(QLatin1Char('.'), decimal));
        QVERIFY2(cells[5].contains(decimal), qPrintable(cells[5]));
        QCOMPARE(cells[6], QStringLiteral("1"));

        QStringList tenths;
        for (const QString& line : o.err.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral(" %: ")))
                tenths << line.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(tenths, (QStringList{"10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %", "90 %", "100 %"}));
        QVERIFY2(o.err.contains(QStringLiteral("300 of 300 records in ")), qPrintable(o.err));
        QVERIFY(o.err.contains(QStringLiteral(", 0 marked, processor time ")));
    }

    // On a terminal the progress is one line redrawn in place: a bar, the
    // records, the time elapsed and left, the records marked. The terminal is
    // the one util-linux's script(1) gives the program.
    void aTerminalGetsABarRedrawnInPlace()
    {
        const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
        if (script.isEmpty())
            QSKIP("script (util-linux) is not installed");
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        QProcess process;
        process.setWorkingDirectory(work.path());
        process.setProcessEnvironment(HeadlessEnvironment(work.filePath(QStringLiteral("data"))));
        const QString command = QStringLiteral("'%1' record --port '%2' --interval 10ms --count 200")
                                    .arg(RecorderProcess::program(), board.link());
        process.start(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        QVERIFY(process.waitForStarted(5000));
        QVERIFY(RunUntil([&] { return process.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(process.exitCode(), 0);
        const QString shown = QString::fromUtf8(process.readAllStandardOutput());
        const QStringList redrawn = shown.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
        QVERIFY2(redrawn.size() >= 3, qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("[########################]  200/200 records  ")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral(" left  0 marked")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral(" %: ")), qPrintable(shown));  // no tenth lines on a terminal
        QVERIFY2(shown.contains(QStringLiteral("200 of 200 records in ")), qPrintable(shown));
    }

    // --quiet: nothing on standard error for a run that goes well. --com 3
    // opens what LUMETRA_COM3 names, as COM3 in the window does.
    void quietSaysNothing()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        qputenv("LUMETRA_COM3", QFile::encodeName(board.link()));
        const RecorderOutcome o =
            RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                           {"--com", "3", "--interval", "10ms", "--count", "100", "--quiet", "--output", "run.txt"});
        qunsetenv("LUMETRA_COM3");
        QVERIFY2(o.finished && o.exitCode == 0, qPrintable(Why(o)));
        QCOMPARE(o.err, QString());
        QCOMPARE(o.out, QString());
        QVERIFY(ReadAll(work.filePath(QStringLiteral("run.txt"))).startsWith("Anzahl: 100 "));
    }

    // A data file that cannot be written: said, exit code 5, and the run
    // is kept unsaved among the kept runs; the CSV beside it is written.
    void aFileThatCannotBeWritten()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        const QString nowhere = work.filePath(QStringLiteral("no such folder/run.txt"));
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "50", "--output", nowhere,
                                "--csv", "run.csv"}));
        const RecorderOutcome o = recorder.wait(20000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::NotWritten), qPrintable(Why(o)));
        QVERIFY2(o.err.contains(QStringLiteral("Cannot write --output %1: ").arg(nowhere)), qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral(". The run stays among the kept runs.\n")), qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral(" Written: %1. Kept run: ").arg(work.filePath(QStringLiteral("run.csv")))),
                 qPrintable(o.err));
        QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("run.csv"))));
        const QStringList kept = QDir(recorder.keptRunsFolder()).entryList({QStringLiteral("*.journal")});
        QCOMPARE(kept.size(), 1);
        const Salvaged<JournalReading> journal =
            ReadRunJournal(ReadAll(QDir(recorder.keptRunsFolder()).filePath(kept[0])));
        QVERIFY(journal);
        QCOMPARE(journal.value().recordCount, 50);
        QVERIFY(journal.value().saved.path.isEmpty());
    }

    // SIGINT or SIGTERM in the middle of a run stops it as STOP does: the
    // records taken are written, the program ends within a second, the kept
    // run holds them and names the file.
    void aSignalStopsTheRunAndKeepsWhatWasTaken_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }

    void aSignalStopsTheRunAndKeepsWhatWasTaken()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "3000", "--output",
                                "run.txt"}));
        QVERIFY2(recorder.waitForError(QStringLiteral("10 %:"), 20000), qPrintable(recorder.errorSoFar()));
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        recorder.signal(signalNumber);
        const RecorderOutcome o = recorder.wait(10000);
        const qint64 took = sinceSignal.elapsed();
        qInfo("ended %lld ms after the signal", took);
        QVERIFY2(o.finished && !o.crashed && o.exitCode == ExitCode(RecordExit::StoppedEarly), qPrintable(Why(o)));
        QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));

        const QList<LoggedCommand> log = board.commands();
        const std::optional<BoardRun> run = LongestRunInLog(log);
        QVERIFY(run);
        QVERIFY2(run->commands >= 300 && run->commands < 3000, qPrintable(QString::number(run->commands)));
        const QString path = work.filePath(QStringLiteral("run.txt"));
        const QString wrong = FileHoldsBoardRun(ReadAll(path), *run, log, 10, 0.01965, SystemDecimalSeparator());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(o.err.contains(QStringLiteral("Stopped: %1 of 3000 records").arg(run->commands)), qPrintable(o.err));

        const QStringList kept = QDir(recorder.keptRunsFolder()).entryList({QStringLiteral("*.journal")});
        QCOMPARE(kept.size(), 1);
        const Salvaged<JournalReading> journal = ReadRunJournal(ReadAll(QDir(recorder.keptRunsFolder()).filePath(kept[0])));
        QVERIFY2(journal, qPrintable(journal.why()));
        QCOMPARE(journal.value().recordCount, run->commands);
        QCOMPARE(journal.value().standing, RunStanding::Stopped);
        QCOMPARE(journal.value().saved.path, path);
    }

    // STOP before the trigger leaves no run: nothing is written or kept.
    void aSignalBeforeTheTriggerLeavesNoRun()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));  // channel 4 stays at 0.14 V
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "100", "--trigger", "CH4>2",
                                "--output", "run.txt"}));
        QVERIFY2(recorder.waitForError(QStringLiteral("waiting for CH4 > 2.00 V, now 0.14 V\n"), 10000),
                 qPrintable(recorder.errorSoFar()));
        recorder.signal(SIGINT);
        const RecorderOutcome o = recorder.wait(5000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::StoppedEarly), qPrintable(Why(o)));
        QCOMPARE(o.err.count(QStringLiteral("Stopped before the trigger: no run was taken.\n")), 1);
        QVERIFY2(o.err.endsWith(QStringLiteral("Stopped before the trigger: no run was taken.\n")), qPrintable(o.err));
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("run.txt"))));
        QVERIFY(QDir(recorder.keptRunsFolder()).entryList(QDir::Files).isEmpty());
    }

    // The board pulled out in the middle of a run: the run goes on with its
    // records marked, ends on time and is written whole.
    void aBoardPulledOutDuringTheRun()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "300", "--output",
                                "run.txt"}));
        QVERIFY2(recorder.waitForError(QStringLiteral("10 %:"), 10000), qPrintable(recorder.errorSoFar()));
        board.kill();
        const RecorderOutcome o = recorder.wait(15000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Marked), qPrintable(Why(o)));
        const Parsed<QStringList> lines = CrLfLines(ReadAll(work.filePath(QStringLiteral("run.txt"))));
        QVERIFY(lines);
        QCOMPARE(lines.value().size(), 302);
    }

    // A data folder that takes no journal: the run is still taken and
    // written, and the recorder says that it keeps no journal.
    void aDataFolderThatTakesNoJournal()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("data"))));
        QVERIFY(WriteBytes(work.filePath(QStringLiteral("data/Lumetra")), "in the way"));
        const RecorderOutcome o =
            RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                           {"--port", board.link(), "--interval", "10ms", "--count", "20", "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        const RunKeeper sameFolder(work.filePath(QStringLiteral("data/Lumetra")));
        QCOMPARE(sameFolder.slot(), RunKeeper::Slot::Failed);
        QVERIFY2(o.err.startsWith(QStringLiteral("No run journal is kept: the folder %1 cannot be made. The run is "
                                                 "kept only in the files it writes.\n")
                                      .arg(work.filePath(QStringLiteral("data/Lumetra")))),
                 qPrintable(o.err));
        QVERIFY2(o.err.contains(QStringLiteral(" The run is kept only in the files written.\n")), qPrintable(o.err));
        QVERIFY(ReadAll(work.filePath(QStringLiteral("run.txt"))).startsWith("Anzahl: 20 "));
    }

    // A board that leaves a byte out of every reply: each record is marked,
    // the run still ends on time, is written, and the exit code says so.
    void markedRecordsHaveAnExitCodeOfTheirOwn()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(QStringList(ConstSignals) << QStringLiteral("--drop") << QStringLiteral("2")));
        const RecorderOutcome o =
            RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                           {"--port", board.link(), "--interval", "50ms", "--count", "20", "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Marked), qPrintable(Why(o)));
        QVERIFY2(o.err.contains(QStringLiteral("20 of 20 records in ")), qPrintable(o.err));
        QVERIFY2(!o.err.contains(QStringLiteral(", 0 marked")), qPrintable(o.err));
        const Parsed<QStringList> lines = CrLfLines(ReadAll(work.filePath(QStringLiteral("run.txt"))));
        QVERIFY(lines);
        QCOMPARE(lines.value().size(), 22);
    }

    // No board answers: what to check, and that the recorder exits.
    void aBoardThatSaysNothing()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start({QStringLiteral("--no-reply")}));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "10"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Port), qPrintable(Why(o)));
        QCOMPARE(o.err, QStringLiteral("No board answers on %1: check that the board is connected and switched on, "
                                       "that this is its port, and the cable. The recorder exits.\n")
                            .arg(board.link()));
    }

    // A wrong command line is refused before the port is opened: the board
    // hears nothing. A trigger the engine's rules refuse is said in the
    // command line's words.
    void aWrongSettingOpensNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("why");
        QTest::newRow("a trigger that never fires")
            << QStringList{"--trigger", "CH1>6"} << QStringLiteral("The trigger would never fire: CH1 reads at most 5.01 V.");
        QTest::newRow("a pre-trigger as long as the run")
            << QStringList{"--trigger", "CH1>1", "--pretrigger", "100"}
            << QStringLiteral("--pretrigger takes 0 to 99 records for this run (one less than --count).");
        QTest::newRow("a calibration file that is not there")
            << QStringList{"--calibration", "absent.cal"} << QStringLiteral("absent.cal does not exist");
        QTest::newRow("a bad interval") << QStringList{"--interval", "3ms"} << QStringLiteral("3 ms cannot be taken");
    }

    void aWrongSettingOpensNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, why);
        QVERIFY(!why.isEmpty());
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(ConstSignals));
        QStringList all{"--port", board.link(), "--count", "100", "--output", "run.txt"};
        if (!options.contains(QStringLiteral("--interval")))
            all << QStringLiteral("--interval") << QStringLiteral("10ms");
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")), all + options);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Usage), qPrintable(Why(o)));
        QVERIFY2(o.err.contains(why), qPrintable(o.err + QStringLiteral("\nwanted: ") + why));
        QVERIFY(RunEventLoopPasses(3));
        QCOMPARE(board.commands().size(), 0);
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("run.txt"))));
    }

    // With a trigger: the run starts at the crossing, with the pre-trigger
    // records first, and is kept with its trigger record.
    void aRunStartedOnATrigger()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(PredictableSignals));
        const RecorderOutcome o = RecordHeadless(
            work.path(), work.filePath(QStringLiteral("data")),
            {"--port", board.link(), "--interval", "10ms", "--count", "100", "--trigger", "CH1>4", "--pretrigger",
             "10", "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        QVERIFY2(o.err.contains(QStringLiteral("waiting for CH1 > 4.00 V, now ")), qPrintable(o.err));
        const Parsed<QStringList> lines = CrLfLines(ReadAll(work.filePath(QStringLiteral("run.txt"))));
        QVERIFY(lines);
        QCOMPARE(lines.value().size(), 102);
        // Channel 1 counts up by one each reading: the trigger record is the
        // first at or above 4 V (code 204), ten records after the first.
        const QString trigger = lines.value()[12];
        QVERIFY2(trigger.startsWith(QStringLiteral("  11; ")), qPrintable(trigger));
        const QStringList kept = QDir(work.filePath(QStringLiteral("data/Lumetra/runs"))).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        const Salvaged<JournalReading> journal =
            ReadRunJournal(ReadAll(work.filePath(QStringLiteral("data/Lumetra/runs/")) + kept[0]));
        QVERIFY(journal);
        QCOMPARE(journal.value().trigger.record, 11);
    }

    // A window on the same data folder keeps run.journal; the recorder runs
    // meanwhile, journals to its own and files its run, which the window
    // lists and opens; SAVE there writes the recorder's file byte for byte.
    void theWindowListsTheRecordersRun()
    {
        QTemporaryDir dataHome;
        const QString data = QDir(dataHome.path()).filePath(QStringLiteral("Lumetra"));
        KeptFixture window(true, data);
        window.run(20);
        const QByteArray windowJournal = ReadAll(QDir(data).filePath(RunJournalFileName));
        QCOMPARE(window.listed().size(), 1);

        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        const RecorderOutcome o = RecordHeadless(
            work.path(), dataHome.path(),
            {"--port", board.link(), "--interval", "10ms", "--count", "40", "--output", "recorded.txt"});
        QVERIFY2(o.finished && o.exitCode == 0, qPrintable(Why(o)));
        QCOMPARE(ReadAll(QDir(data).filePath(RunJournalFileName)), windowJournal);

        // The window's own run stays first; the recorder's is the filed one.
        const QStringList listed = window.listed();
        QCOMPARE(listed.size(), 2);
        QVERIFY2(listed[1].contains(QStringLiteral("40 Datensätze   10 ms   recorded.txt")),
                 qPrintable(listed.join(u'\n')));
        window.openListed(1);
        QVERIFY(window.showsFinishedRun());
        QCOMPARE(window.save(QStringLiteral("again.txt")), ReadAll(work.filePath(QStringLiteral("recorded.txt"))));
    }
};

QTEST_MAIN(RecordHeadlessTest)
#include "tst_record_headless.moc"
