// The recorder's command line and its texts, without a run: what is taken,
// what is refused and why, the interval and trigger syntax, and the progress
// lines on standard error.
#include "record_options.h"
#include "record_progress.h"

#include <QtTest>

using namespace lumetra;

namespace {

// Puts the program's path and the word record ahead of the given options, so the parser sees the
// list as a process receives it and a test's own options begin at index 2.
RecordCommandLine Parse(const QStringList& options)
{
    return ParseRecordOptions(QStringList{QStringLiteral("/usr/bin/lumetra"), QStringLiteral("record")} + options);
}

// The port, the interval and the count: the three things a run cannot do without. Rows add to this
// list, so an option it already holds would count as given twice, which the "twice" row makes use
// of.
const QStringList Minimal{"--port", "/dev/ttyUSB0", "--interval", "10ms", "--count", "100"};

}  // namespace

// Qt Test runs each private slot as a test of its own. A slot with a partner ending in _data runs
// once for each row of that partner's table, and QFETCH takes the columns by name, so names and
// types must agree between the two.
class RecordOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void intervals_data()
    {
        QTest::addColumn<QString>("text");
        // An accepted row fills either this column or min and sec, as an interval is held in
        // milliseconds or in minutes and seconds, not in both.
        QTest::addColumn<int>("ms");  // -1: refused
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("sec");
        QTest::newRow("10ms") << "10ms" << 10 << 0 << 0;
        QTest::newRow("990ms") << "990ms" << 990 << 0 << 0;
        QTest::newRow("2s") << "2s" << 0 << 0 << 2;
        QTest::newRow("1min") << "1min" << 0 << 1 << 0;
        QTest::newRow("1min30s") << "1min30s" << 0 << 1 << 30;
        // Seconds from 60 up are carried into minutes: 90 = 1 * 60 + 30.
        QTest::newRow("90s is 1 min 30 s") << "90s" << 0 << 1 << 30;
        // Milliseconds that make whole seconds move to the seconds field, so ms is 0 here and not
        // 2000.
        QTest::newRow("2000ms is 2 s") << "2000ms" << 0 << 0 << 2;
        QTest::newRow("59min59s") << "59min59s" << 0 << 59 << 59;
        QTest::newRow("5ms: below the least") << "5ms" << -1 << 0 << 0;
        QTest::newRow("15ms: not a step of 10") << "15ms" << -1 << 0 << 0;
        // A multiple of 10, yet refused: 1500 ms is too long for the milliseconds field, where 990
        // is still taken, and is not a whole number of seconds.
        QTest::newRow("1500ms: neither") << "1500ms" << -1 << 0 << 0;
        QTest::newRow("0s") << "0s" << -1 << 0 << 0;
        // One second past the longest interval taken, 59min59s in the row above.
        QTest::newRow("60min") << "60min" << -1 << 0 << 0;
        QTest::newRow("no unit") << "10" << -1 << 0 << 0;
        QTest::newRow("a fraction") << "1.5s" << -1 << 0 << 0;
        QTest::newRow("empty") << "" << -1 << 0 << 0;
    }

    void intervals()
    {
        QFETCH(QString, text);
        QFETCH(int, ms);
        QFETCH(int, min);
        QFETCH(int, sec);
        const IntervalParse parse = ParseRecordInterval(text);
        // A refused text leaves no interval to look into, so the row ends here, before the
        // comparisons that reach through parse.interval. Its min and sec columns are not looked
        // at.
        if (ms < 0) {
            QVERIFY(!parse.interval);
            QVERIFY2(parse.why.startsWith(QStringLiteral("The interval")), qPrintable(parse.why));
            return;
        }
        // A failed QVERIFY2 leaves the function, so the lines below have an interval to read; the
        // parser's own reason is printed with the failure.
        QVERIFY2(parse.interval, qPrintable(parse.why));
        QCOMPARE(parse.interval->milliseconds, ms);
        QCOMPARE(parse.interval->minutes, min);
        QCOMPARE(parse.interval->seconds, sec);
    }

    void triggerConditions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("rises");
        QTest::addColumn<double>("level");
        QTest::newRow("rises, point") << "CH1>2.5" << true << 1 << true << 2.5;
        // The level may have a decimal comma or a point whatever the locale: "1,25" here and "2.5"
        // above both become plain doubles.
        QTest::newRow("falls, comma") << "CH4<1,25" << true << 4 << false << 1.25;
        QTest::newRow("blanks and lower case") << " ch2 > 25 " << true << 2 << true << 25.0;
        QTest::newRow("negative level") << "CH3<-1" << true << 3 << false << -1.0;
        // In the refused rows only taken counts; the test returns before it compares channel,
        // rises and level.
        QTest::newRow("no CH5") << "CH5>1" << false << 0 << false << 0.0;
        QTest::newRow("no condition") << "CH1=2" << false << 0 << false << 0.0;
        QTest::newRow("no level") << "CH1>" << false << 0 << false << 0.0;
        QTest::newRow("a word for a level") << "CH1>high" << false << 0 << false << 0.0;
    }

    void triggerConditions()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(int, channel);
        QFETCH(bool, rises);
        QFETCH(double, level);
        const TriggerParse parse = ParseTriggerCondition(text);
        QCOMPARE(bool(parse.setting), taken);
        if (!taken) {
            // Whatever is wrong with the condition, the reason has to show the form that would be
            // taken.
            QVERIFY(parse.why.contains(QStringLiteral("CHn>LEVEL")));
            return;
        }
        QVERIFY(parse.setting->on);
        QCOMPARE(parse.setting->channel, channel);
        QCOMPARE(parse.setting->condition, rises ? TriggerCondition::RisesAbove : TriggerCondition::FallsBelow);
        QCOMPARE(parse.setting->level, level);
        // The condition's text has no place for a hysteresis, so the parser fills in the default;
        // --hysteresis replaces it on the full command line.
        QCOMPARE(parse.setting->hysteresisSteps, DefaultHysteresisSteps);
    }

    // Everything given is taken as it was meant.
    void aFullCommandLine()
    {
        // --com stands in for --port here, as the two exclude each other. The count is the largest
        // one taken, the unit is in lower case and the delay has a decimal comma, so these
        // spellings are covered as well.
        const RecordCommandLine line =
            Parse({"--com", "3", "--interval", "2s", "--count", "32000", "--output", "run.txt", "--csv", "run.csv",
                   "--csv-style", "comma", "--unit", "100c", "--calibration", "lab.cal", "--trigger", "CH2<30",
                   "--pretrigger", "50", "--hysteresis", "4", "--trigger-delay", "1,5", "-q"});
        // Checked before the options are read: a refusal then shows its own sentence instead of a
        // row of wrong values.
        QVERIFY2(!line.exitNow, qPrintable(line.standardError));
        const RecordOptions& o = line.options;
        QCOMPARE(o.com, 3);
        QVERIFY(o.port.isEmpty());
        QCOMPARE(o.interval.seconds, 2);
        QCOMPARE(o.count, 32000);
        QCOMPARE(o.output, QStringLiteral("run.txt"));
        QCOMPARE(o.csv, QStringLiteral("run.csv"));
        QCOMPARE(o.csvStyle, CsvConvention::CommaPoint);
        QCOMPARE(o.unit, Unit::Celsius100);
        QCOMPARE(o.calibration, QStringLiteral("lab.cal"));
        QVERIFY(o.trigger.on);
        // The settings of --pretrigger, --hysteresis and --trigger-delay end up in the same
        // trigger setting as the channel from "CH2<30".
        QCOMPARE(o.trigger.channel, 2);
        QCOMPARE(o.trigger.preTriggerRecords, 50);
        QCOMPARE(o.trigger.hysteresisSteps, 4);
        QCOMPARE(o.trigger.delaySeconds, 1.5);
        QVERIFY(o.quiet);
        QVERIFY(!o.overwrite);
        // Needs a line of its own with --output, because --overwrite without a file to write is
        // refused.
        QVERIFY(Parse(Minimal + QStringList{"--output", "a.txt", "--overwrite"}).options.overwrite);

        // With only the needed options given, the rest must come out at their defaults:
        // semicolons, volts, no trigger, not quiet, no calibration file.
        const RecordCommandLine plain = Parse(Minimal);
        QVERIFY(!plain.exitNow);
        QCOMPARE(plain.options.csvStyle, CsvConvention::SemicolonRegional);
        QCOMPARE(plain.options.unit, Unit::Volt);
        QVERIFY(!plain.options.trigger.on && !plain.options.quiet && plain.options.calibration.isEmpty());
    }

    // A wrong command line is refused with exit code 1, a sentence naming
    // what is wrong and the hint to --help, and nothing on standard output.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("why");  // a piece of the sentence
        // For rows that are about the port. Rows about the interval or the count write out their
        // whole list, as Minimal already holds both.
        const QStringList noPort{"--interval", "10ms", "--count", "100"};
        QTest::newRow("no port") << noPort << "either --port DEVICE or --com N";
        QTest::newRow("both ports") << QStringList(noPort + QStringList{"--port", "/dev/x", "--com", "1"})
                                    << "either --port DEVICE or --com N";
        QTest::newRow("COM9") << QStringList(noPort + QStringList{"--com", "9"}) << "--com takes a number from 1 to 8";
        QTest::newRow("COM x") << QStringList(noPort + QStringList{"--com", "x"}) << "not 'x'";
        QTest::newRow("no interval") << QStringList{"--port", "/dev/x", "--count", "10"} << "--interval is needed";
        QTest::newRow("bad interval") << QStringList{"--port", "/dev/x", "--count", "10", "--interval", "7ms"}
                                      << "The interval 7 ms cannot be taken";
        QTest::newRow("no count") << QStringList{"--port", "/dev/x", "--interval", "1s"} << "--count is needed";
        QTest::newRow("count 5") << QStringList{"--port", "/dev/x", "--interval", "1s", "--count", "5"}
                                 << "--count takes 10 to 32000 records in steps of 10, not '5'";
        // The first step of 10 past the upper end, 32000.
        QTest::newRow("count 32010") << QStringList{"--port", "/dev/x", "--interval", "1s", "--count", "32010"}
                                     << "not '32010'";
        // Within the range but between two steps: 15 leaves 5 when divided by 10.
        QTest::newRow("count 15") << QStringList{"--port", "/dev/x", "--interval", "1s", "--count", "15"}
                                  << "not '15'";
        // The line break and "Try" belong to the piece looked for, so the hint must follow the
        // sentence directly, with nothing between them.
        QTest::newRow("unknown option") << QStringList(Minimal + QStringList{"--bogus"})
                                        << "lumetra record: Unknown option 'bogus'.\nTry";
        QTest::newRow("--name twice") << QStringList(Minimal + QStringList{"--name", "Gruppe 3", "--name", "4"})
                                      << "lumetra record: --name is given more than once.";
        QTest::newRow("--note twice") << QStringList(Minimal + QStringList{"--note", "x", "--note", "y"})
                                      << "lumetra record: --note is given more than once.";
        QTest::newRow("a value for a flag") << QStringList(Minimal + QStringList{"--quiet=yes"})
                                            << "Unexpected value after '--quiet'.\nTry";
        QTest::newRow("overwrite without a file") << QStringList(Minimal + QStringList{"--overwrite"})
                                                  << "--overwrite needs --output FILE or --csv FILE.";
        QTest::newRow("stray argument") << QStringList(Minimal + QStringList{"out.txt"})
                                        << "Unexpected argument 'out.txt'";
        // Minimal has --count 100 already; the second value is valid by itself, so the repetition
        // alone is what is refused.
        QTest::newRow("twice") << QStringList(Minimal + QStringList{"--count", "20"}) << "--count is given more than once";
        QTest::newRow("unit") << QStringList(Minimal + QStringList{"--unit", "K"}) << "--unit takes V, 50C or 100C";
        QTest::newRow("csv style") << QStringList(Minimal + QStringList{"--csv", "a.csv", "--csv-style", "tab"})
                                   << "semicolon or comma";
        QTest::newRow("csv style without csv") << QStringList(Minimal + QStringList{"--csv-style", "comma"})
                                               << "--csv-style needs --csv FILE";
        QTest::newRow("one file twice") << QStringList(Minimal + QStringList{"--output", "a", "--csv", "a"})
                                        << "name the same file";
        // An option given with an empty value is not the same as one left out: without --output
        // the command line is fine.
        QTest::newRow("empty output") << QStringList(Minimal + QStringList{"--output", ""}) << "--output needs a file name";
        QTest::newRow("trigger") << QStringList(Minimal + QStringList{"--trigger", "CH1"}) << "CHn>LEVEL";
        QTest::newRow("pretrigger without trigger") << QStringList(Minimal + QStringList{"--pretrigger", "5"})
                                                    << "--pretrigger needs --trigger";
        // A valid --trigger goes along, so that the word is refused and not the missing trigger.
        // The delay row below does the same.
        QTest::newRow("pretrigger a word")
            << QStringList(Minimal + QStringList{"--trigger", "CH1>1", "--pretrigger", "some"}) << "not 'some'";
        QTest::newRow("delay a word")
            << QStringList(Minimal + QStringList{"--trigger", "CH1>1", "--trigger-delay", "soon"}) << "not 'soon'";
    }

    // Checks the shape shared by all refusals: the command's name in front, the row's piece
    // somewhere within, the hint and a line break at the end.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, why);
        const RecordCommandLine line = Parse(args);
        QVERIFY(line.exitNow);
        QCOMPARE(line.exitCode, ExitCode(RecordExit::Usage));
        QVERIFY(line.standardOutput.isEmpty());
        QVERIFY2(line.standardError.startsWith(QStringLiteral("lumetra record: ")), qPrintable(line.standardError));
        QVERIFY2(line.standardError.contains(why), qPrintable(line.standardError));
        QVERIFY(line.standardError.endsWith(QStringLiteral("Try 'lumetra record --help'.\n")));
    }

    void help()
    {
        for (const char* flag : {"--help", "-h"}) {
            // Help is asked for alone, without port, interval or count, so it has to be answered
            // before the needed options are missed.
            const RecordCommandLine line = Parse({QString::fromLatin1(flag)});
            QVERIFY(line.exitNow);
            QCOMPARE(line.exitCode, 0);
            QVERIFY(line.standardError.isEmpty());
            for (const char* piece : {"Usage: lumetra record (--port DEVICE | --com N) --interval TIME --count N "
                                      "[options]\n",
                                      "--port <DEVICE>", "--com <N>",
                                      "--interval <TIME>", "--count <N>", "--output <FILE>", "--csv <FILE>",
                                      "--csv-style <STYLE>", "--unit <UNIT>", "--calibration <FILE>",
                                      "--trigger <CONDITION>", "--pretrigger <N>", "--hysteresis <STEPS>",
                                      "--trigger-delay <SECONDS>", "-q, --quiet", "--overwrite", "Exit codes:",
                                      "A file that exists is refused unless --overwrite is given.",
                                      "It is never written.",
                                      "  0  complete", "  1  wrong command line", "  2  the port",
                                      "  3  stopped early", "  4  finished with records marked",
                                      "  5  a file could not be written"})
                // Qt wraps the options' help: a sentence may run over lines.
                QVERIFY2(line.standardOutput.contains(QString::fromUtf8(piece))
                             || line.standardOutput.simplified().contains(QString::fromUtf8(piece).simplified()),
                         piece);
        }
    }

    // Semicolons always with a decimal comma, commas with a point: never the locale's.
    void csvSeparatorsAreFixed()
    {
        QCOMPARE(CsvDecimalSeparator(CsvConvention::SemicolonRegional), QLatin1Char(','));
        // With commas between the fields, a decimal comma would cut 2,5 into two fields.
        QCOMPARE(CsvDecimalSeparator(CsvConvention::CommaPoint), QLatin1Char('.'));
    }

    void progressLines()
    {
        RecordProgress p;
        p.taken = 8000;
        p.count = 32000;
        p.marked = 3;
        p.elapsedS = 80;
        p.remainingS = 240;
        // 8000 of 32000 is a quarter, so 2 of the 8 cells are filled. The count taken is padded to
        // the width of the total, hence the two blanks before 8000.
        QCOMPARE(ProgressBarLine(p, 8),
                 QStringLiteral("[##......]  8000/32000 records  00:01:20 elapsed  00:04:00 left  3 marked"));
        // The percentage comes from the tenth passed in, not from the records: 8000 of 32000 is 25
        // %, but the last full tenth is the second.
        QCOMPARE(ProgressTenthLine(2, p),
                 QStringLiteral("20 %: 8000 of 32000 records, 00:01:20 elapsed, 00:04:00 left, 3 marked"));
        p.taken = 32000;
        // Six characters are the two brackets and the four cells, all filled at the full count.
        QCOMPARE(ProgressBarLine(p, 4).left(6), QStringLiteral("[####]"));
        // The processor time is rounded to two places, 4.214 to 4.21. The flag tells whether the
        // run was stopped early; set, it puts "Stopped: " in front, as checked below.
        QCOMPARE(RecordSummaryLine(p, false, 4.214),
                 QStringLiteral("32000 of 32000 records in 00:01:20, 3 marked, processor time 4.21 s"));
        QVERIFY(RecordSummaryLine(p, true, 0).startsWith(QStringLiteral("Stopped: ")));
    }

    void tenthsReached_data()
    {
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tenths");
        QTest::newRow("none") << 0 << 100 << 0;
        // Tenths are rounded down: 3199 * 10 / 32000 is just under 1 and gives 0, and one record
        // more gives 1.
        QTest::newRow("just below a tenth") << 3199 << 32000 << 0;
        QTest::newRow("a tenth") << 3200 << 32000 << 1;
        QTest::newRow("all") << 10 << 10 << 10;
        // 11 of 10 would make 11 tenths; the result is held at 10.
        QTest::newRow("beyond") << 11 << 10 << 10;
        // A count of 0 must give 0 tenths and not a division by zero.
        QTest::newRow("no count") << 5 << 0 << 0;
    }

    void tenthsReached()
    {
        QFETCH(int, taken);
        QFETCH(int, count);
        QFETCH(int, tenths);
        QCOMPARE(TenthsReached(taken, count), tenths);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file is included
// after the class because Q_OBJECT stands in a source file here, not in a header.
QTEST_GUILESS_MAIN(RecordOptionsTest)
#include "tst_record_options.moc"
