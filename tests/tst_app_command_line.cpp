// The command line: what is parsed, --help and --version from the real
// program without a display, and a window started with --com1 on the
// simulated board.
#include "boardsim_process.h"
#include "com_seams.h"
#include "fake_prompts.h"
#include "fake_speaker.h"
#include "form1.h"
#include "start_options.h"
#include "window_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Empty when the variable is not set; the tests that start the program check for that first and
// skip.
QString Program()
{
    return qEnvironmentVariable("LUMETRA_PROGRAM");
}

// The environment of a desktop-less session: no display of any kind.
QProcessEnvironment WithoutDisplay()
{
    // Starts from the test's own environment so the program finds everything else as usual.
    // QT_QPA_PLATFORM has to go too: a test run that sets it to a platform such as offscreen would
    // let the program open its window without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// The defaults describe a run with no result: -1 matches neither the 0 nor the 1 that the help,
// version and wrong-option tests compare with.
struct Run {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Runs the program to its end and collects both output channels. A program that cannot be started
// or is still running after 20 seconds yields the default Run, with empty output.
Run RunProgram(const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(WithoutDisplay());
    process.start(Program(), args);
    Run run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return run;
    }
    // Kept apart from the exit code, which means something only after a normal exit.
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

}  // namespace

// Works at three levels: ParseStartOptions called directly, the real program run as a child
// process, and a window built inside the test from parsed options. The child process tests skip
// without LUMETRA_PROGRAM, the window test without the simulated board.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("exitNow");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("devices");  // COM1..COM8, empty where not given

        // Eight empty strings, with COM n at index n - 1, so --com3 fills index 2 and --com8 index
        // 7.
        const QStringList none(8);
        QStringList com1 = none;
        com1[0] = QStringLiteral("/dev/ttyUSB0");
        QStringList com3and8 = none;
        com3and8[2] = QStringLiteral("/dev/ttyACM0");
        // The space checks that a device name stays in one piece.
        com3and8[7] = QStringLiteral("/tmp/my board");

        QTest::newRow("no options") << QStringList{} << false << 0 << none;
        QTest::newRow("--com1") << QStringList{"--com1", "/dev/ttyUSB0"} << false << 0 << com1;
        QTest::newRow("--com1=") << QStringList{"--com1=/dev/ttyUSB0"} << false << 0 << com1;
        // Given in reverse order: the option's name decides the place in the list, not its
        // position on the command line.
        QTest::newRow("--com3 and --com8")
            << QStringList{"--com8", "/tmp/my board", "--com3", "/dev/ttyACM0"} << false << 0 << com3and8;
        QTest::newRow("--help") << QStringList{"--help"} << true << 0 << none;
        // Help wins over a device named before it: the device list is expected to be empty.
        QTest::newRow("-h with --com1") << QStringList{"--com1", "/dev/ttyUSB0", "-h"} << true << 0 << none;
        QTest::newRow("--version") << QStringList{"--version"} << true << 0 << none;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << 1 << none;
        QTest::newRow("no COM9") << QStringList{"--com9", "/dev/ttyS8"} << true << 1 << none;
        QTest::newRow("--com1 without a device") << QStringList{"--com1"} << true << 1 << none;
        // An empty string in the device list means "not given", so an empty device is refused
        // instead of passing for a missing option.
        QTest::newRow("--com1 with an empty device") << QStringList{"--com1", ""} << true << 1 << none;
        QTest::newRow("a stray argument") << QStringList{"/dev/ttyUSB0"} << true << 1 << none;
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, exitNow);
        QFETCH(int, exitCode);
        QFETCH(QStringList, devices);

        // The first entry stands for the program's own name, as in argv; the rows hold only what
        // follows it.
        const StartOptions options = ParseStartOptions(QStringList{QStringLiteral("/usr/bin/lumetra")} + args);
        QCOMPARE(options.exitNow, exitNow);
        QCOMPARE(options.exitCode, exitCode);
        // Comparing whole lists also checks that there are exactly eight entries and that the
        // ports not named stay empty.
        QCOMPARE(QStringList(options.comDevices.begin(), options.comDevices.end()), devices);
        // A refusal says why on standard error and nothing on standard output.
        QCOMPARE(options.standardError.isEmpty(), exitCode == 0);
        if (exitCode != 0) {
            QVERIFY(options.standardOutput.isEmpty());
            QVERIFY2(options.standardError.startsWith(QStringLiteral("lumetra: ")), qPrintable(options.standardError));
            QVERIFY(options.standardError.contains(QStringLiteral("lumetra --help")));
        }
    }

    // A file named on the command line is a setup, only by its ending.
    void setupFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("setupFile");
        QTest::newRow("a setup") << QStringList{"/home/lab/Pendel.lumetra"} << 0 << "/home/lab/Pendel.lumetra";
        // The ending counts in either case and the name is kept as typed; the device after --com1
        // is not mistaken for a file.
        QTest::newRow("upper case, with --com1")
            << QStringList{"--com1", "/dev/ttyUSB0", "KLASSE.LUMETRA"} << 0 << "KLASSE.LUMETRA";
        QTest::newRow("a data file") << QStringList{"versuch.txt"} << 1 << QString();
        // The message has to name the second file, since setupFile() looks for the last argument
        // in it, and the first file is not kept either.
        QTest::newRow("two setups") << QStringList{"a.lumetra", "b.lumetra"} << 1 << QString();
    }

    void setupFile()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, setupFile);
        const StartOptions options = ParseStartOptions(QStringList{QStringLiteral("lumetra")} + args);
        QCOMPARE(options.exitCode, exitCode);
        // No row here asks for help or the version, so leaving at once always goes with a refusal.
        QCOMPARE(options.exitNow, exitCode != 0);
        QCOMPARE(options.setupFile, setupFile);
        if (exitCode != 0)
            QVERIFY2(options.standardError.contains(args.last()), qPrintable(options.standardError));
    }

    // The real program answers and ends before it would need a display.
    void helpAndVersionWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("expected");  // pieces of standard output
        QTest::newRow("--help") << QStringList{"--help"}
                                << QStringList{"Usage: lumetra [options]", "-h, --help", "-v, --version",
                                               "--com1 <DEVICE>", "--com8 <DEVICE>", "LUMETRA_COMn"};
        QTest::newRow("--version") << QStringList{"--version"} << QStringList{"Lumetra " + LumetraVersion() + "\n"};
        QTest::newRow("-v") << QStringList{"-v"} << QStringList{"Lumetra " + LumetraVersion() + "\n"};
    }

    void helpAndVersionWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, expected);
        if (Program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        const Run run = RunProgram(args);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        for (const QString& piece : expected)
            QVERIFY2(run.out.contains(piece), qPrintable(QStringLiteral("%1 not in:\n%2").arg(piece, run.out)));
        // The version rows have a single piece, which must be the whole output; for --help it is
        // enough that each piece occurs.
        if (args.first() != QLatin1String("--help"))
            QCOMPARE(run.out, expected.first());
    }

    void wrongCommandLineWithoutADisplay()
    {
        if (Program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        // The same refusal as in parse(), now seen from outside as exit code and standard error.
        const Run run = RunProgram({QStringLiteral("--com1")});
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.contains(QStringLiteral("--help")), qPrintable(run.err));
    }

    // What makes the two tests above mean something: in the same environment
    // the program cannot show its window.
    void withoutOptionsTheWindowNeedsADisplay()
    {
        if (Program().isEmpty())
            QSKIP("LUMETRA_PROGRAM does not name the program");
        QTemporaryDir folder;  // the program would write its calibration file here
        const QString before = QDir::currentPath();
        // The child process inherits the test's current directory, as RunProgram sets none.
        QDir::setCurrent(folder.path());
        const Run run = RunProgram({});
        // Restored before the checks, because a failing QVERIFY returns at once, and before the
        // temporary folder is removed.
        QDir::setCurrent(before);
        // Qt aborts when it can load no display platform, which counts as a crash; an ordinary
        // exit with an error code is accepted too.
        QVERIFY(run.crashed || run.exitCode != 0);
        QCOMPARE(run.out, QString());
    }

    // --com1 names the simulated board while LUMETRA_COM1 names a missing
    // device: COM1 is the board, its hint says so, and the board answers.
    void windowStartedWithCom1OnTheBoard()
    {
        if (!BoardSim::available())
            QSKIP("LUMETRA_BOARDSIM does not name the simulated board");
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        const QString link = folder.filePath(QStringLiteral("board"));
        BoardSim board(link);
        QVERIFY(board.start({QStringLiteral("--ch1"), QStringLiteral("const:100")}));
        // Nothing creates this path. The variable stays set through both the parsing and the
        // building of the port table, so the two names for COM1 really compete.
        qputenv("LUMETRA_COM1", folder.filePath(QStringLiteral("absent")).toLocal8Bit());

        const StartOptions options = ParseStartOptions({QStringLiteral("lumetra"), QStringLiteral("--com1"), link});
        QVERIFY(!options.exitNow);
        FormSeams seams;
        UseLiveComTable(seams, std::make_shared<lumetra::LiveComTable>(lumetra::NamedComDevices(options.comDevices)));
        qunsetenv("LUMETRA_COM1");
        seams.speaker = std::make_unique<FakeSpeaker>();
        seams.prompts = std::make_unique<FakePrompts>();
        seams.urlOpener = std::make_unique<FakeUrlOpener>();
        auto form = std::make_unique<TForm1>(std::move(seams));
        WindowDriver ui(*form);

        const WindowDriver::ComItem com1 = ui.comItem(1);
        QVERIFY(com1.enabled);
        // The hint must be the path from the command line, not the absent one from the variable.
        QCOMPARE(com1.statusTip, link);
        QCOMPARE(com1.toolTip, link);
        QVERIFY(ui.portListText().startsWith(QStringLiteral("Verfügbare Ports: COM1")));

        ui.chooseCom(1);
        QElapsedTimer clock;
        clock.start();
        // qWait keeps the event loop running, so the window goes on working between looks. After 5
        // seconds the comparison below reports the text that was reached.
        while (ui.linkText() != QLatin1String(" OK ") && clock.elapsed() < 5000)
            QTest::qWait(20);
        QCOMPARE(ui.linkText(), QStringLiteral(" OK "));
        // The board was started with const:100 on channel 1, so the readout must lead back to
        // count 100; it may appear later than the link text, hence the retries.
        QTRY_COMPARE_WITH_TIMEOUT(ui.readoutCount(1, 0.01965), 100, 5000);

        // The window goes first, while the board still runs; ui refers to the form and must not be
        // used after this.
        form.reset();
        board.stop();
        QDir::setCurrent(before);
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included below.
QTEST_MAIN(CommandLineTest)
#include "tst_app_command_line.moc"
