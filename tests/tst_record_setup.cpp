// The recorder's --setup and --start-at, without a run: what a setup gives
// the options and what the command line wins; start times taken and refused.
#include "record_options.h"
#include "setup_file.h"
#include "start_time.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumetra;

namespace {

// Puts the program name and the record subcommand in front, so that each test lists only the
// options it is about and inspects the result as a plain value.
RecordCommandLine Parse(const QStringList& options)
{
    return ParseRecordOptions(QStringList{QStringLiteral("lumetra"), QStringLiteral("record")} + options);
}

// setupAlone expects these values in the options as they stand. theCommandLineWins overrides most
// of them and counts on the hysteresis of 3 coming through, so a change here has to be followed in
// both.
Setup ClassSetup()
{
    Setup s;
    s.title = QStringLiteral("Abkühlung");
    s.interval = SetupInterval{0, 0, 20};
    s.recordCount = 500;
    s.unit = SetupUnit::Celsius50;
    // The fields are filled by position. setupAlone reads them back as on, channel 2, level 30.0,
    // 3 hysteresis steps and 10 pre-trigger records; swapping the 3 and the 10 would still
    // compile.
    s.trigger = SetupTrigger{true, 2, true, 30.0, 3, 10, 0.0};
    s.alarms = SetupAlarms{true, 4.0, 1.0};
    // Both a COM name and a device path are given. setupAlone relies on this to show that the
    // device path is the one taken.
    s.port = SetupPort{QStringLiteral("COM2"), QStringLiteral("/dev/serial/by-id/usb-Board-if00-port0")};
    return s;
}

}  // namespace

class RecordSetupTest : public QObject {
    Q_OBJECT

private slots:
    // --setup is the only option given, so each value checked below can come only from the file.
    // That includes the port and the count, without which the command line is refused.
    void setupAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("klasse.lumetra"));
        // Checked on its own, so that a file that could not be written is not mistaken for a fault
        // in reading the options.
        QVERIFY(WriteSetupFile(path, ClassSetup()).ok());
        const RecordCommandLine line = Parse({"--setup", path});
        QVERIFY2(!line.exitNow, qPrintable(line.standardError));
        const RecordOptions& o = line.options;
        QCOMPARE(o.port, QStringLiteral("/dev/serial/by-id/usb-Board-if00-port0"));
        // The setup also names COM2, but its device path is taken and the COM number stays 0.
        QCOMPARE(o.com, 0);
        QCOMPARE(o.interval.milliseconds, 20);
        QCOMPARE(o.count, 500);
        QCOMPARE(o.unit, Unit::Celsius50);
        QVERIFY(o.trigger.on);
        QCOMPARE(o.trigger.channel, 2);
        QCOMPARE(o.trigger.level, 30.0);
        QCOMPARE(o.trigger.hysteresisSteps, 3);
        QCOMPARE(o.trigger.preTriggerRecords, 10);
        QCOMPARE(o.setupFile, path);
        QCOMPARE(o.setupTitle, QStringLiteral("Abkühlung"));
    }

    void theCommandLineWins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("klasse.lumetra"));
        QVERIFY(WriteSetupFile(path, ClassSetup()).ok());
        // Covers two spellings as well: "<" has to become FallsBelow, and the decimal comma in
        // "1,5" has to be read as 1.5.
        const RecordCommandLine line = Parse({"--setup", path, "--com", "4", "--interval", "2s", "--count", "40",
                                              "--unit", "V", "--trigger", "CH1<1,5", "--pretrigger", "5"});
        QVERIFY2(!line.exitNow, qPrintable(line.standardError));
        const RecordOptions& o = line.options;
        QCOMPARE(o.com, 4);
        // --com and a device path exclude each other: naming COM 4 also has to clear the path that
        // came from the setup.
        QVERIFY(o.port.isEmpty());
        QCOMPARE(o.interval.seconds, 2);
        // The interval is replaced as a whole. Were it merged part by part, the setup's 20 ms
        // would remain and the run would sample every 2.02 s.
        QCOMPARE(o.interval.milliseconds, 0);
        QCOMPARE(o.count, 40);
        QCOMPARE(o.unit, Unit::Volt);
        QCOMPARE(o.trigger.channel, 1);
        QCOMPARE(o.trigger.condition, TriggerCondition::FallsBelow);
        QCOMPARE(o.trigger.level, 1.5);
        QCOMPARE(o.trigger.preTriggerRecords, 5);
        QCOMPARE(o.trigger.hysteresisSteps, 3);  // the setup's, not named on the command line
    }

    // A setup may leave fields out. This one holds only an interval, so the port and the count are
    // still demanded, each with its own message, until the command line gives both.
    void aSetupWithoutPortOrCountNeedsTheOptions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("teil.lumetra"));
        Setup s;
        s.interval = SetupInterval{0, 0, 10};
        QVERIFY(WriteSetupFile(path, s).ok());
        QVERIFY(Parse({"--setup", path, "--count", "100"}).standardError.contains(QStringLiteral("either --port")));
        QVERIFY(Parse({"--setup", path, "--port", "/dev/ttyUSB0"}).standardError.contains(QStringLiteral("--count is needed")));
        const RecordCommandLine line = Parse({"--setup", path, "--port", "/dev/ttyUSB0", "--count", "100"});
        QVERIFY2(!line.exitNow, qPrintable(line.standardError));
        QCOMPARE(line.options.interval.milliseconds, 10);
        // A setup that says nothing about a trigger leaves it off.
        QVERIFY(!line.options.trigger.on);
    }

    // The JSON is written by hand to get values out of range into the file. Format and version are
    // right, so the refusal is about the fields: 5 ms is not a multiple of 10, and 40000 records
    // exceed 32000. Both have to be named in one message.
    void aBadSetupIsRefusedByField()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kaputt.lumetra"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"lumetra-setup\", \"version\": 1, \"interval\": {\"milliseconds\": 5},"
                   " \"recordCount\": 40000}");
        // Closing flushes the buffered text to disk; Parse opens the file by its path and could
        // otherwise find it empty.
        file.close();
        const RecordCommandLine line = Parse({"--setup", path, "--port", "/dev/ttyUSB0"});
        QVERIFY(line.exitNow);
        QCOMPARE(line.exitCode, 1);
        const QString& err = line.standardError;
        QVERIFY2(err.startsWith(QStringLiteral("lumetra record: The setup %1 is refused, none of it is used:").arg(path)),
                 qPrintable(err));
        QVERIFY(err.contains(QStringLiteral("- interval.milliseconds: 5 is not from 0 to 990 in steps of 10")));
        QVERIFY(err.contains(QStringLiteral("- recordCount: 40000 is not from 10 to 32000")));
        // A file that is not there gets a message about reading it, not one about fields.
        QVERIFY(Parse({"--setup", dir.filePath(QStringLiteral("fehlt.lumetra")), "--port", "x"})
                    .standardError.contains(QStringLiteral("The file cannot be read")));
    }

    // Each row fills either "when" or "why": an accepted text gives the exact time, a refused one
    // a part of the message. startTimes tells the two apart by whether "when" is empty.
    void startTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("when");  // ISO, local; empty: refused
        QTest::addColumn<QString>("why");
        // "Now" is 2027-01-04 21:30:00 local time.
        QTest::newRow("a time of day") << "22:00" << "2027-01-04T22:00:00" << QString();
        QTest::newRow("with seconds") << "21:30:05" << "2027-01-04T21:30:05" << QString();
        QTest::newRow("tomorrow's date") << "2027-01-05T06:30" << "2027-01-05T06:30:00" << QString();
        QTest::newRow("blank between") << "2027-01-05 06:30:10" << "2027-01-05T06:30:10" << QString();
        // Checked as a whole sentence because its example is worked out: 21:00 is half an hour
        // past, so the same time on the next day, 2027-01-05T21:00, is suggested. A time of day is
        // not moved to tomorrow by itself.
        QTest::newRow("past time of day") << "21:00" << QString()
                                          << "The start time 2027-01-04 21:00:00 has passed (it is 2027-01-04 21:30:00 "
                                             "now); give a later time, or the date as well, for example --start-at "
                                             "2027-01-05T21:00.";
        // The boundary case: a start time equal to now counts as passed, so only a later one is
        // accepted.
        QTest::newRow("now") << "21:30" << QString() << "has passed";
        QTest::newRow("past date") << "2026-12-24T18:00" << QString() << "has passed";
        QTest::newRow("25 o'clock") << "25:00" << QString() << "The start time '25:00' is not understood";
        QTest::newRow("words") << "tonight" << QString() << "is not understood";
        QTest::newRow("no day 32") << "2027-01-32T10:00" << QString() << "is not understood";
        QTest::newRow("empty") << "" << QString() << "is not understood";
    }

    void startTimes()
    {
        QFETCH(QString, text);
        QFETCH(QString, when);
        QFETCH(QString, why);
        // The current time is handed in, so the rows give the same result on whatever day the test
        // runs.
        const QDateTime now(QDate(2027, 1, 4), QTime(21, 30, 0));
        const StartTimeParse parse = ParseStartTime(text, now);
        if (when.isEmpty()) {
            QVERIFY(!parse.when);
            QVERIFY2(parse.why.contains(why), qPrintable(parse.why));
            // A refused text has no time, so the dereference further down must not be reached.
            return;
        }
        QVERIFY2(parse.when, qPrintable(parse.why));
        QCOMPARE(parse.when->toString(Qt::ISODate), when);
    }

    // Here the real clock counts, unlike in startTimes: the year 2000 lies behind it, and the
    // accepted time is worked out from it.
    void startAtOnTheCommandLine()
    {
        const RecordCommandLine past = Parse({"--port", "/dev/ttyUSB0", "--interval", "10ms", "--count", "100",
                                              "--start-at", "2000-01-01T00:00"});
        QVERIFY(past.exitNow);
        QCOMPARE(past.exitCode, 1);
        QVERIFY2(past.standardError.contains(QStringLiteral("has passed")), qPrintable(past.standardError));
        // Written without seconds, so the comparison below is exact to the minute. A whole day
        // ahead leaves ample room for the seconds cut off here.
        const QString later = QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyy-MM-ddTHH:mm"));
        const RecordCommandLine ok =
            Parse({"--port", "/dev/ttyUSB0", "--interval", "10ms", "--count", "100", "--start-at", later});
        QVERIFY2(!ok.exitNow, qPrintable(ok.standardError));
        QVERIFY(ok.options.startAt);
        QCOMPARE(ok.options.startAt->toString(QStringLiteral("yyyy-MM-ddTHH:mm")), later);
    }

    // Units that would lead with zero are left out, and 1500 ms reads "2 s", not "1 s". The last
    // case is 3723 s, which splits into 1 h, 2 min and 3 s.
    void waitTexts()
    {
        QCOMPARE(WaitText(2000), QStringLiteral("2 s"));
        QCOMPARE(WaitText(1500), QStringLiteral("2 s"));
        QCOMPARE(WaitText(65 * 1000), QStringLiteral("1 min 5 s"));
        QCOMPARE(WaitText((3600 + 120 + 3) * 1000LL), QStringLiteral("1 h 2 min 3 s"));
    }
};

QTEST_GUILESS_MAIN(RecordSetupTest)
#include "tst_record_setup.moc"
