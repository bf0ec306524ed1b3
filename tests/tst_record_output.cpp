// What "lumetra record" prints and what it leaves on disk, the real program
// on the simulated board: the whole of standard error for a plain run, a
// triggered run, a 10-record run and a port that cannot be opened; a file to
// write that exists is refused before the port opens unless --overwrite is
// given; the calibration file is read and never written. Also run as an
// ordinary user (label unprivileged): a device it may not open.
#include "boardsim_process.h"
#include "event_waits.h"
#include "folders.h"
#include "number_format.h"
#include "privileges.h"
#include "record_exit.h"
#include "record_lines.h"
#include "recorder_process.h"
#include "run_rules.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <QStorageInfo>
#include <QtTest>

using namespace lumetra;

namespace {

const QStringList ConstSignals{QStringLiteral("--ch1"), QStringLiteral("const:51"), QStringLiteral("--ch2"),
                               QStringLiteral("const:200"), QStringLiteral("--ch3"), QStringLiteral("const:128"),
                               QStringLiteral("--ch4"), QStringLiteral("const:7")};

QString Why(const RecorderOutcome& o)
{
    return QStringLiteral("exit %1%2, standard error:\n%3")
        .arg(o.exitCode)
        .arg(o.finished ? QString() : QStringLiteral(" (did not finish)"), o.err);
}

QString Escaped(const QString& text)
{
    return QRegularExpression::escape(text);
}

// "300 of 300 records in 00:00:03, 0 marked, processor time 0.06 s."
QString SummaryPattern(int count)
{
    return QStringLiteral("%1 of %1 records in [0-9]{2}:[0-9]{2}:[0-9]{2}, 0 marked, processor time [0-9]+\\.[0-9]{2} s\\.")
        .arg(count);
}

// The kept run the closing line names: in runs/ of the data folder, and there.
QString KeptRunPattern(const RecorderProcess& recorder)
{
    return Escaped(recorder.keptRunsFolder()) + QStringLiteral("/[0-9-]+\\.journal");
}

// What the window would say, or a menu or button of it: never on the terminal.
QString WindowWordsIn(const QString& err)
{
    for (const char* word : {"Lumetra öffnet", "Menü", "REC", "STOP", "Warte auf", "antwortet kein"})
        if (err.contains(QString::fromUtf8(word)))
            return QString::fromUtf8(word);
    return QString();
}

}  // namespace

class RecordOutputTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        if (RecorderProcess::program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
    }

    // A plain run: ten progress lines, each count that of its tenth, then the
    // closing line with both files and the kept run, and nothing else.
    void aPlainRun()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "300", "--output", "run.txt",
                                "--csv", "run.csv"}));
        const RecorderOutcome o = recorder.wait(30000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        qInfo("%s", qPrintable(o.err));

        const QStringList lines = OutputLines(o.err);
        QCOMPARE(lines.size(), 11);
        const QString wrong = TenthLinesProblem(lines.mid(0, 10), 300);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QLatin1Char('\n') + o.err));
        const QString closing = SummaryPattern(300) + QStringLiteral(" Written: %1, %2\\. Kept run: (%3)\\.")
                                                          .arg(Escaped(work.filePath(QStringLiteral("run.txt"))),
                                                               Escaped(work.filePath(QStringLiteral("run.csv"))),
                                                               KeptRunPattern(recorder));
        QVERIFY2(MatchesWhole(lines[10], closing), qPrintable(lines[10]));
        const QString kept = QRegularExpression(closing).match(lines[10]).captured(1);
        QVERIFY2(QFileInfo(kept).isFile(), qPrintable(kept));
        QVERIFY(WindowWordsIn(o.err).isEmpty());
    }

    // A triggered run: the wait on lines of its own, the trigger, the tenths
    // counting from the pre-trigger records, the closing line.
    void aTriggeredRun()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(PredictableSignals));  // channel 1 counts up a step a reading
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "100", "--trigger", "CH1>4",
                                "--pretrigger", "10", "--output", "run.txt"}));
        const RecorderOutcome o = recorder.wait(30000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        qInfo("%s", qPrintable(o.err));

        QStringList lines = OutputLines(o.err);
        int waits = 0;
        while (waits < lines.size() && lines[waits].startsWith(QStringLiteral("waiting for"))) {
            QVERIFY2(MatchesWhole(lines[waits], QStringLiteral("waiting for CH1 > 4\\.00 V, now [0-9]\\.[0-9]{2} V")),
                     qPrintable(lines[waits]));
            // A log gets a new line only for a new reading.
            QVERIFY(waits == 0 || lines[waits] != lines[waits - 1]);
            ++waits;
        }
        QVERIFY2(waits >= 1, qPrintable(o.err));
        lines = lines.mid(waits);
        QVERIFY2(lines.size() >= 3, qPrintable(o.err));
        QCOMPARE(lines.first(), QStringLiteral("Triggered: the run begins with the 10 records from before the trigger."));
        // The trigger brings 11 records at once: the first tenth's line names them.
        QVERIFY2(lines[1].startsWith(QStringLiteral("10 %: 11 of 100 records, ")), qPrintable(lines[1]));
        const QString wrong = TenthLinesProblem(lines.mid(1, lines.size() - 2), 100);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QLatin1Char('\n') + o.err));
        QVERIFY2(MatchesWhole(lines.last(), SummaryPattern(100)
                                                + QStringLiteral(" Written: %1\\. Kept run: %2\\.")
                                                      .arg(Escaped(work.filePath(QStringLiteral("run.txt"))),
                                                           KeptRunPattern(recorder))),
                 qPrintable(lines.last()));
        QVERIFY2(WindowWordsIn(o.err).isEmpty(), qPrintable(o.err));
    }

    // Ten records: one line each, and without --output the closing line says
    // where the run is kept and how to save it later.
    void aTenRecordRunWithoutADataFile()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        RecorderProcess recorder(work.path(), work.filePath(QStringLiteral("data")));
        QVERIFY(recorder.start({"--port", board.link(), "--interval", "10ms", "--count", "10"}));
        const RecorderOutcome o = recorder.wait(30000);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        qInfo("%s", qPrintable(o.err));

        const QStringList lines = OutputLines(o.err);
        QCOMPARE(lines.size(), 11);
        for (int i = 1; i <= 10; ++i)
            QVERIFY2(lines[i - 1].startsWith(QStringLiteral("%1 %: %2 of 10 records, ").arg(i * 10).arg(i)),
                     qPrintable(o.err));
        QVERIFY(TenthLinesProblem(lines.mid(0, 10), 10).isEmpty());
        const QString closing =
            SummaryPattern(10)
            + QStringLiteral(" No data file was asked for: the run is kept in (%1)\\. To save it later, open it in "
                             "Lumetra's window from the list of recent runs \\(\"Letzte Messungen\"\\) and save it "
                             "there\\.")
                  .arg(KeptRunPattern(recorder));
        QVERIFY2(MatchesWhole(lines[10], closing), qPrintable(lines[10]));
        QVERIFY(QFileInfo(QRegularExpression(closing).match(lines[10]).captured(1)).isFile());
    }

    // A port that cannot be opened: one English sentence that says why, what
    // to do and that the recorder exits, and nothing else; --com 1 opens what
    // LUMETRA_COM1 names, as COM1 in the window does.
    void aPortThatCannotBeOpened_data()
    {
        QTest::addColumn<bool>("busy");  // else not there
        QTest::newRow("not there") << false;
        QTest::newRow("in use") << true;
    }

    void aPortThatCannotBeOpened()
    {
        QFETCH(bool, busy);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        std::unique_ptr<QSerialPort> holder;
        if (busy) {
            QVERIFY(board.start(ConstSignals));
            holder = std::make_unique<QSerialPort>(board.link());
            QVERIFY(holder->open(QIODevice::ReadWrite));
        }
        qputenv("LUMETRA_COM1", QFile::encodeName(board.link()));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--com", "1", "--interval", "10ms", "--count", "10", "--output",
                                                  "run.txt"});
        qunsetenv("LUMETRA_COM1");
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Port), qPrintable(Why(o)));
        qInfo("%s", qPrintable(o.err));
        const QString head = QStringLiteral("Cannot open COM1 (%1): ").arg(board.link());
        if (busy)
            QVERIFY2(MatchesWhole(o.err, Escaped(head)
                                             + QStringLiteral("another program is using it(: .+ \\(process [0-9]+\\)| "
                                                              "\\(process [0-9]+\\))?\\. Start the recorder again once "
                                                              "that program has let go of it\\. The recorder exits\\.\n")),
                     qPrintable(o.err));
        else
            QCOMPARE(o.err, head + QStringLiteral("there is no such device. Connect the board and start the recorder "
                                                  "again. The recorder exits.\n"));
        QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("run.txt"))));
    }

    // The data folder fills up in the middle of the run: the journal's
    // failure is said once in the terminal's words, the run goes on in
    // memory, the data file holds every record, and the closing line says
    // the kept run ends where its journal failed. Needs root to mount a
    // small filesystem.
    void theJournalFailsDuringTheRun()
    {
        QTemporaryDir work;
        const QString dataHome = work.filePath(QStringLiteral("small"));
        SmallFilesystem small(dataHome, 64);
        if (!small.mounted())
            QSKIP("no small filesystem can be mounted here (needs root)");
        // Room for the lock file and a page of journal, no more.
        const qint64 free = QStorageInfo(dataHome).bytesAvailable();
        QVERIFY(WriteBytes(QDir(dataHome).filePath(QStringLiteral("filler")), QByteArray(free - 2 * 4096, 'x')));
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        const RecorderOutcome o = RecordHeadless(work.path(), dataHome,
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "600",
                                                  "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        qInfo("%s", qPrintable(o.err));
        const QString journal = QDir(dataHome).filePath(QStringLiteral("Lumetra/own-1.journal"));
        const QStringList failures = OutputLines(o.err).filter(QStringLiteral("The run journal "));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(MatchesWhole(failures[0], QStringLiteral("The run journal %1 cannot be written \\(.+\\)\\. The run goes on "
                                                          "in memory and is written to the files named when it ends; "
                                                          "what the journal holds so far stays there\\.")
                                               .arg(Escaped(journal))),
                 qPrintable(failures[0]));
        QVERIFY2(OutputLines(o.err).last().contains(QStringLiteral(" Kept run, up to where its journal failed: ")),
                 qPrintable(o.err));
        QVERIFY2(!o.err.contains(QStringLiteral("Messjournal")), qPrintable(o.err));
        const Parsed<QStringList> data = CrLfLines(work.filePath(QStringLiteral("run.txt")));
        QVERIFY2(data, qPrintable(data.why()));
        QCOMPARE(data.value().size(), 602);
    }

    // runs/ cannot be made (a file of that name in the way): the run is set
    // aside beside the journal, where the window still lists it, and the
    // recorder says so in its own words and names it in the closing line.
    void aRunThatCannotBeFiled()
    {
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data/Lumetra"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(WriteBytes(QDir(data).filePath(QStringLiteral("runs")), "in the way"));
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "20",
                                                  "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        const QStringList aside = QDir(data).entryList({QStringLiteral("run-*.journal")});
        QCOMPARE(aside.size(), 1);
        const QString kept = QDir(data).filePath(aside[0]);
        const QStringList lines = OutputLines(o.err);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[10], QStringLiteral("The run cannot be filed in %1/runs: it stays as %2, where the window still "
                                           "lists it. Make sure that %1 may be written (no file named runs in the way) "
                                           "and has room.")
                                .arg(data, kept));
        QVERIFY2(lines[11].endsWith(QStringLiteral(" Kept run: %1.").arg(kept)), qPrintable(lines[11]));
        QVERIFY2(WindowWordsIn(o.err).isEmpty() && !o.err.contains(QStringLiteral("Messung vom")), qPrintable(o.err));
    }

    // A device this user may not open: the group to join, in the terminal's
    // words. Root passes the permission bits, so this runs as an ordinary
    // user (scripts/test-unprivileged.sh).
    void aPortWithoutPermission()
    {
        SKIP_AS_ROOT();
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        QVERIFY(QFile::setPermissions(board.slave(), QFileDevice::Permissions()));
        const QString group = QFileInfo(board.slave()).group();
        QVERIFY(!group.isEmpty());
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "10"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Port), qPrintable(Why(o)));
        QCOMPARE(o.err, QStringLiteral("Cannot open %1: no permission. The device belongs to the group '%2': join it "
                                       "(sudo adduser $USER %2), log out and in again, then start the recorder again. "
                                       "The recorder exits.\n")
                            .arg(board.link(), group));
    }

    // A file to write that is there already is refused before the port
    // opens: exit code 1, a sentence, the file as it was byte for byte, the
    // board never asked anything, no run kept. A folder is refused even with
    // --overwrite; a link that leads nowhere counts as a file.
    void anExistingFileIsRefused_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("--output") << "--output" << "file" << false;
        QTest::newRow("--csv") << "--csv" << "file" << false;
        QTest::newRow("an empty file") << "--output" << "empty" << false;
        QTest::newRow("a link to nowhere") << "--output" << "link" << false;
        QTest::newRow("a folder, even with --overwrite") << "--csv" << "folder" << true;
    }

    void anExistingFileIsRefused()
    {
        QFETCH(QString, option);
        QFETCH(QString, kind);
        QFETCH(bool, overwrite);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(ConstSignals));
        const QString path = work.filePath(QStringLiteral("night.txt"));
        const QByteArray earlier = kind == QLatin1String("empty") ? QByteArray() : QByteArray("Anzahl: 300 earlier run\r\n");
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(work.filePath(QStringLiteral("gone.txt")), path));
        else
            QVERIFY(WriteBytes(path, earlier));
        QStringList options{"--port", board.link(), "--interval", "10ms", "--count", "10", option, "night.txt"};
        if (overwrite)
            options << QStringLiteral("--overwrite");
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")), options);
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Usage), qPrintable(Why(o)));
        const QString name = option.mid(2);
        if (kind == QLatin1String("folder")) {
            QCOMPARE(o.err, QStringLiteral("--%1 %2 is a folder, not a file: name a file.\n").arg(name, path));
            QVERIFY(QDir(path).isEmpty());
        } else {
            const qint64 size = kind == QLatin1String("link") ? QFileInfo(path).size() : earlier.size();
            QCOMPARE(o.err, QStringLiteral("--%1 %2 exists already (%3 bytes); the recorder does not overwrite it. Name "
                                           "another file, or add --overwrite to replace it.\n")
                                .arg(name, path)
                                .arg(size));
            if (kind == QLatin1String("link"))
                QVERIFY(!QFileInfo::exists(work.filePath(QStringLiteral("gone.txt"))));
            else
                QCOMPARE(ReadAll(path), earlier);
        }
        QVERIFY(RunEventLoopPasses(3));
        QCOMPARE(board.commands().size(), 0);
        QVERIFY(QDir(work.filePath(QStringLiteral("data/Lumetra/runs"))).entryList(QDir::Files).isEmpty());
    }

    // --overwrite replaces both files with the run, and says so.
    void overwriteReplacesTheFiles()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        for (const char* name : {"night.txt", "night.csv"})
            QVERIFY(WriteBytes(work.filePath(QString::fromLatin1(name)), "an earlier run\r\n"));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "20",
                                                  "--output", "night.txt", "--csv", "night.csv", "--overwrite"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        const Parsed<QStringList> data = CrLfLines(work.filePath(QStringLiteral("night.txt")));
        QVERIFY2(data, qPrintable(data.why()));
        QCOMPARE(data.value().size(), 22);
        QVERIFY(data.value()[0].startsWith(QStringLiteral("Anzahl: 20 ")));
        const Parsed<QStringList> csv = CrLfLines(work.filePath(QStringLiteral("night.csv")));
        QVERIFY2(csv, qPrintable(csv.why()));
        QCOMPARE(csv.value().size(), 21);
        QVERIFY2(o.err.contains(QStringLiteral(" Written: %1, %2.")
                                    .arg(work.filePath(QStringLiteral("night.txt")),
                                         work.filePath(QStringLiteral("night.csv")))),
                 qPrintable(o.err));
    }

    // The calibration file of the working folder is read as the window reads
    // it and left as it is; where there is none, none is made. One that
    // cannot be used is said, and the built-in factor taken.
    void theCalibrationFileIsReadNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("calibration");  // empty: no file
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("said");  // the first line on standard error, if any
        QTest::newRow("none") << QByteArray() << 0.01965 << QString();
        QTest::newRow("0,02000") << QByteArray("0,02000\r\n10\r\n20\r\n") << 0.02 << QString();
        QTest::newRow("0.03 without the other lines") << QByteArray("0.03") << 0.03 << QString();
        QTest::newRow("not a number") << QByteArray("abc\r\n") << 0.01965
                                      << "The calibration file %1 cannot be used: its first line is not a number "
                                         "(\"abc\"). The run uses the built-in factor 0.01965.";
    }

    void theCalibrationFileIsReadNeverWritten()
    {
        QFETCH(QByteArray, calibration);
        QFETCH(double, factor);
        QFETCH(QString, said);
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")));
        QVERIFY(board.start(ConstSignals));
        const QString cal = work.filePath(QStringLiteral("REROR.cal"));
        if (!calibration.isEmpty())
            QVERIFY(WriteBytes(cal, calibration));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "10",
                                                  "--output", "run.txt"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Complete), qPrintable(Why(o)));
        if (calibration.isEmpty())
            QVERIFY(!QFileInfo::exists(cal));
        else
            QCOMPARE(ReadAll(cal), calibration);
        const Parsed<QStringList> data = CrLfLines(work.filePath(QStringLiteral("run.txt")));
        QVERIFY2(data, qPrintable(data.why()));
        QCOMPARE(data.value()[2], ExpectedRecordLine(1, {51, 200, 128, 7}, factor, SystemDecimalSeparator()));
        const QString first = OutputLines(o.err).value(0);
        if (said.isEmpty())
            QVERIFY2(first.startsWith(QStringLiteral("10 %: ")), qPrintable(o.err));
        else
            QCOMPARE(first, said.arg(cal));
    }

    // A calibration file named on purpose must be right: refused before the
    // port opens, and left as it is.
    void aNamedCalibrationFileThatCannotBeUsed()
    {
        QTemporaryDir work;
        BoardSim board(work.filePath(QStringLiteral("board")), work.filePath(QStringLiteral("board.log")));
        QVERIFY(board.start(ConstSignals));
        const QString cal = work.filePath(QStringLiteral("lab.cal"));
        QVERIFY(WriteBytes(cal, "\r\n0.02\r\n"));
        const RecorderOutcome o = RecordHeadless(work.path(), work.filePath(QStringLiteral("data")),
                                                 {"--port", board.link(), "--interval", "10ms", "--count", "10",
                                                  "--calibration", "lab.cal"});
        QVERIFY2(o.finished && o.exitCode == ExitCode(RecordExit::Usage), qPrintable(Why(o)));
        QCOMPARE(o.err, QStringLiteral("The calibration file %1 cannot be used: its first line is empty. Its first line "
                                       "must be the factor, for example 0.01965. The recorder exits.\n")
                            .arg(cal));
        QCOMPARE(ReadAll(cal), QByteArray("\r\n0.02\r\n"));
        QVERIFY(RunEventLoopPasses(3));
        QCOMPARE(board.commands().size(), 0);
    }
};

QTEST_MAIN(RecordOutputTest)
#include "tst_record_output.moc"
