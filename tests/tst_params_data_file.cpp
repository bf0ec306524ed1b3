// The measurement data file: header, record lines and the atomic save.
#include "data_file.h"

#include "folders.h"
#include "record_lines.h"

#include <QtTest>

#include <memory>

using namespace lumetra;

// Lets the unit travel through addColumn and QFETCH as a test data type. The macro has to stand at
// global scope with the qualified name, ahead of its first use.
Q_DECLARE_METATYPE(lumetra::Unit)

namespace {

// The store's records 1..count as a finished run at the state's interval and factor.
Run RunOf(const ModuleState& s, int count, Unit unit)
{
    Run run;
    // Record 0 is handed over when the run begins and not through store(), so the loop below
    // starts at 1. Interval, factor and unit are fixed here, which means that a test has to set
    // the state before it calls RunOf().
    run.begin(RunStart{RunKind::Timed, count, s.interval.IntervalMs, 0, s.calibration.CalFactor, unit, 0}, s.Samples[0]);
    for (int i = 1; i <= count; ++i)
        run.store(i, s.Samples[static_cast<std::size_t>(i)], true);
    run.finish(RunStanding::Ended, count);
    return run;
}

}  // namespace

// Tests the text of the measurement file piece by piece, then whole files written by
// WriteDataFile. A file is one header line followed by the records 0 to count, so a run of n
// records gives n + 2 lines, and record i stands at line index i + 1. The failure tests check that
// a save either succeeds or leaves the folder as it was.
class TestParamsDataFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void header_data();
    void header();
    void recordLine_data();
    void recordLine();

    void wholeSmallRun();
    void headerAndLinesFollowTheGivenCount();
    void longestRun();
    void replacesExistingFile();
    void failureLeavesExistingFileIntact_data();
    void failureLeavesExistingFileIntact();
    void unwritableFolder();

private:
    std::unique_ptr<ModuleState> state_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestParamsDataFile::init()
{
    state_ = std::make_unique<ModuleState>();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// The header shows the factor with five decimals and the chosen separator, just as the calibration
// file does. An interval kept in seconds appears as 0 ms.
void TestParamsDataFile::header_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ms");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("start values, comma")
        << 300 << 200 << 0.01965 << QChar(',')
        << QByteArray("Anzahl: 300 Intervall [ms]: 200 Kalibrierfaktor: 0,01965");
    QTest::newRow("point") << 32000 << 990 << 0.0195 << QChar('.')
                           << QByteArray("Anzahl: 32000 Intervall [ms]: 990 Kalibrierfaktor: 0.01950");
    QTest::newRow("interval in seconds") << 10 << 0 << 0.02465 << QChar(',')
                                         << QByteArray("Anzahl: 10 Intervall [ms]: 0 Kalibrierfaktor: 0,02465");
    QTest::newRow("factor rounded to 5 decimals")
        << 40 << 10 << 0.0196512345 << QChar('.')
        << QByteArray("Anzahl: 40 Intervall [ms]: 10 Kalibrierfaktor: 0.01965");
}

void TestParamsDataFile::header()
{
    QFETCH(int, count);
    QFETCH(int, ms);
    QFETCH(double, factor);
    QFETCH(QChar, sep);
    QFETCH(QByteArray, expected);
    QCOMPARE(DataFileHeader(count, ms, factor, sep), expected);
}

// A value is count × factor with two decimals: 200 × 0.01965 = 3.93 and 51 × 0.01965 = 1.00215,
// shown as 1.00. The index is right-aligned to four places and simply grows wider from 10000 on.
void TestParamsDataFile::recordLine_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QByteArray>("expected");

    const QList<int> mixed{200, 51, 0, 255};
    const QList<int> all200{200, 200, 200, 200};
    QTest::newRow("example line") << 7 << mixed << Unit::Volt << QChar(',')
                                  << QByteArray("   7; 3,93; 1,00; 0,00; 5,01");
    QTest::newRow("point") << 7 << mixed << Unit::Volt << QChar('.')
                           << QByteArray("   7; 3.93; 1.00; 0.00; 5.01");
    QTest::newRow("index 0") << 0 << QList<int>{0, 0, 0, 0} << Unit::Volt << QChar(',')
                             << QByteArray("   0; 0,00; 0,00; 0,00; 0,00");
    QTest::newRow("index 12") << 12 << mixed << Unit::Volt << QChar(',')
                              << QByteArray("  12; 3,93; 1,00; 0,00; 5,01");
    QTest::newRow("index 300") << 300 << mixed << Unit::Volt << QChar(',')
                               << QByteArray(" 300; 3,93; 1,00; 0,00; 5,01");
    QTest::newRow("index 9999") << 9999 << mixed << Unit::Volt << QChar(',')
                                << QByteArray("9999; 3,93; 1,00; 0,00; 5,01");
    QTest::newRow("index 10000") << 10000 << mixed << Unit::Volt << QChar(',')
                                 << QByteArray("10000; 3,93; 1,00; 0,00; 5,01");
    // A temperature unit scales channel 1 alone, by 10 for Celsius50 and by 20 for Celsius100:
    // 3.93 V becomes 39.30 or 78.60. The other three channels stay in volts.
    QTest::newRow("50 C, channel 1 only") << 1 << all200 << Unit::Celsius50 << QChar(',')
                                          << QByteArray("   1; 39,30; 3,93; 3,93; 3,93");
    QTest::newRow("100 C, channel 1 only") << 1 << all200 << Unit::Celsius100 << QChar(',')
                                           << QByteArray("   1; 78,60; 3,93; 3,93; 3,93");
    // Rounding has to come after scaling: 255 × 0.01965 × 10 = 50.1075 gives 50.11, whereas
    // scaling the rounded 5.01 would give 50.10.
    QTest::newRow("full scale on 50 C") << 2 << QList<int>{255, 255, 255, 255} << Unit::Celsius50
                                        << QChar('.') << QByteArray("   2; 50.11; 5.01; 5.01; 5.01");
    QTest::newRow("full scale on 100 C") << 2 << QList<int>{255, 0, 0, 0} << Unit::Celsius100
                                         << QChar('.') << QByteArray("   2; 100.22; 0.00; 0.00; 0.00");
}

void TestParamsDataFile::recordLine()
{
    QFETCH(int, index);
    QFETCH(QList<int>, counts);
    QFETCH(Unit, unit);
    QFETCH(QChar, sep);
    QFETCH(QByteArray, expected);
    SampleRecord record;
    // The channels are eight bits wide, so the counts in the table must stay within 0 to 255 or
    // the cast would wrap them.
    record.Ch1 = static_cast<std::uint8_t>(counts.at(0));
    record.Ch2 = static_cast<std::uint8_t>(counts.at(1));
    record.Ch3 = static_cast<std::uint8_t>(counts.at(2));
    record.Ch4 = static_cast<std::uint8_t>(counts.at(3));
    QCOMPARE(DataFileRecordLine(index, record, unit, 0.01965, sep), expected);
}

void TestParamsDataFile::wholeSmallRun()
{
    ModuleState& s = *state_;
    s.Samples[0] = SampleRecord{12, 20, 30, 40};
    s.Samples[1] = SampleRecord{200, 51, 0, 255};
    s.Samples[2] = SampleRecord{1, 2, 3, 4};
    s.Samples[3] = SampleRecord{255, 255, 255, 255};
    s.Samples[4] = SampleRecord{99, 99, 99, 99};  // beyond the run: not written
    s.interval.IntervalMs = 200;
    s.calibration.CalFactor = 0.01965;
    s.interval.RecordCount = 3;

    const QString path = dir_->filePath(QStringLiteral("run.txt"));
    QList<int> progress;
    VERIFY_WRITTEN(WriteDataFile(path, RunOf(s, 3, Unit::Celsius50), s.Samples[0], QChar(','), [&progress](int i) { progress << i; }));
    QCOMPARE(ReadAll(path), QByteArray("Anzahl: 3 Intervall [ms]: 200 Kalibrierfaktor: 0,01965\r\n"
                                       "   0; 2,36; 0,39; 0,59; 0,79\r\n"
                                       "   1; 39,30; 1,00; 0,00; 5,01\r\n"
                                       "   2; 0,20; 0,04; 0,06; 0,08\r\n"
                                       "   3; 50,11; 5,01; 5,01; 5,01\r\n"));
    // The callback gets each record's index once, including 0. The extra parentheses keep the
    // commas in the braces from being read as further macro arguments.
    QCOMPARE(progress, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("run.txt")});
}

void TestParamsDataFile::headerAndLinesFollowTheGivenCount()
{
    // The planned count says 300; the run really holds 40 records.
    state_->interval.RecordCount = 300;
    const QString path = dir_->filePath(QStringLiteral("short.txt"));
    VERIFY_WRITTEN(WriteDataFile(path, RunOf(*state_, 40, Unit::Volt), state_->Samples[0], QChar('.')));

    const Parsed<QStringList> read = CrLfLines(ReadAll(path));
    QVERIFY2(read, qPrintable(read.why()));
    const QStringList& lines = read.value();
    // The header, record 0 and the records 1 to 40.
    QCOMPARE(lines.size(), 42);
    QCOMPARE(lines.first(), QStringLiteral("Anzahl: 40 Intervall [ms]: 200 Kalibrierfaktor: 0.01965"));
    QVERIFY(lines.at(1).startsWith("   0; "));
    QVERIFY(lines.last().startsWith("  40; "));
}

// Runs the largest count that is allowed. Each record holds its index modulo 256 in all four
// channels, so a line that was lost or shifted shows up as a wrong value.
void TestParamsDataFile::longestRun()
{
    ModuleState& s = *state_;
    for (int i = 0; i <= MaxRecordCount; ++i) {
        const auto v = static_cast<std::uint8_t>(i % 256);
        s.Samples[static_cast<std::size_t>(i)] = SampleRecord{v, v, v, v};
    }
    const QString path = dir_->filePath(QStringLiteral("long.txt"));
    int calls = 0;
    // Starts one below the first index, so the check in the callback also demands that the first
    // call is for record 0.
    int last = -1;
    bool ascending = true;
    VERIFY_WRITTEN(WriteDataFile(path, RunOf(s, MaxRecordCount, Unit::Volt), s.Samples[0], QChar(','), [&](int i) {
        // The callback only gathers results. A QVERIFY in here would return from the lambda and
        // let the test carry on.
        ascending = ascending && i == last + 1;
        last = i;
        ++calls;
    }));
    QVERIFY(ascending);
    QCOMPARE(calls, MaxRecordCount + 1);

    const Parsed<QStringList> read = CrLfLines(ReadAll(path));
    QVERIFY2(read, qPrintable(read.why()));
    const QStringList& lines = read.value();
    QCOMPARE(lines.size(), MaxRecordCount + 2);
    QVERIFY(lines.first().startsWith("Anzahl: 32000 "));
    QCOMPARE(lines.at(1), QStringLiteral("   0; 0,00; 0,00; 0,00; 0,00"));
    QCOMPARE(lines.at(256), QStringLiteral(" 255; 5,01; 5,01; 5,01; 5,01"));
    QVERIFY(lines.at(10000).startsWith("9999; "));
    QVERIFY(lines.at(10001).startsWith("10000; "));
    // 32000 % 256 == 0
    QCOMPARE(lines.last(), QStringLiteral("32000; 0,00; 0,00; 0,00; 0,00"));
}

void TestParamsDataFile::replacesExistingFile()
{
    const QString path = dir_->filePath(QStringLiteral("old.txt"));
    // Far longer than the twelve lines that replace it, so an overwrite without truncation would
    // leave a tail of letters.
    QVERIFY(WriteBytes(path, QByteArray(100000, 'o')));
    VERIFY_WRITTEN(WriteDataFile(path, RunOf(*state_, 10, Unit::Volt), state_->Samples[0], QChar('.')));
    const Parsed<QStringList> read = CrLfLines(ReadAll(path));
    QVERIFY2(read, qPrintable(read.why()));
    const QStringList& lines = read.value();
    QCOMPARE(lines.size(), 12);
    QVERIFY(lines.first().startsWith("Anzahl: 10 "));
    QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("old.txt")});
}

void TestParamsDataFile::failureLeavesExistingFileIntact_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("name is a folder") << "folder";
    QTest::newRow("folder is a regular file") << "under file";
    QTest::newRow("missing folder") << "missing";
    // This kind matches none of the branches in the test, so the path stays empty. The message
    // then speaks of "Die Datei" in place of a name.
    QTest::newRow("no name") << "empty";
}

// data.txt stands for an earlier measurement in the same folder. Each kind of bad target must
// leave it unchanged, also where the target path runs through data.txt as if it were a folder.
void TestParamsDataFile::failureLeavesExistingFileIntact()
{
    QFETCH(QString, kind);
    const QString existing = dir_->filePath(QStringLiteral("data.txt"));
    const QByteArray old("an earlier run\r\n");
    QVERIFY(WriteBytes(existing, old));
    QString path;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("run")));
        path = dir_->filePath(QStringLiteral("run"));
    } else if (kind == QLatin1String("under file")) {
        path = existing + QStringLiteral("/run.txt");
    } else if (kind == QLatin1String("missing")) {
        path = dir_->filePath(QStringLiteral("nowhere/run.txt"));
    }
    const QStringList before = Entries(dir_->path());
    // Must still be false at the end: a target that cannot be opened is reported before the first
    // record counts as progress.
    bool progressed = false;

    const Outcome written = WriteDataFile(path, RunOf(*state_, 300, Unit::Volt), state_->Samples[0], QChar(','),
                                          [&progressed](int) { progressed = true; });
    QVERIFY(!written.ok());
    const QString& error = written.why();
    // The file's name, then why: "... kann nicht geschrieben werden: <the system's reason>".
    const QString head = path.isEmpty() ? QStringLiteral("Die Datei kann nicht geschrieben werden: ")
                                        : QDir::toNativeSeparators(path) + QStringLiteral(" kann nicht geschrieben werden: ");
    QVERIFY2(error.startsWith(head), qPrintable(error));
    QVERIFY2(error.size() > head.size() + 2, qPrintable(error));
    QVERIFY(!progressed);
    // Equal listings mean that neither a partial file nor a temporary one is left in the folder.
    QCOMPARE(Entries(dir_->path()), before);
    QCOMPARE(ReadAll(existing), old);
}

// Here the name is valid and the file exists, but its folder is locked. The earlier run must be
// kept, which a save that emptied the file before writing could not promise.
void TestParamsDataFile::unwritableFolder()
{
    const QString path = dir_->filePath(QStringLiteral("data.txt"));
    const QByteArray old("an earlier run\r\n");
    QVERIFY(WriteBytes(path, old));
    // Created before the folder is locked, so a skip or a failed check also leaves it writable and
    // the temporary folder can be removed.
    const auto restore = qScopeGuard([this] { QFile::setPermissions(dir_->path(), WritableFolder); });
    if (!MakeReadOnly(dir_->path()))
        QSKIP("Permission bits do not stop this process from writing (running as root); "
              "failureLeavesExistingFileIntact covers the failure");

    const Outcome written = WriteDataFile(path, RunOf(*state_, 300, Unit::Volt), state_->Samples[0], QChar(','));
    QVERIFY2(written.why().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" kann nicht geschrieben werden: ")),
             qPrintable(written.why()));
    QCOMPARE(ReadAll(path), old);
    QCOMPARE(Entries(dir_->path()), QStringList{QStringLiteral("data.txt")});
}

// Defines a main() of its own, so this test has to be built as a separate program from other tests
// that use the same macro.
QTEST_GUILESS_MAIN(TestParamsDataFile)
#include "tst_params_data_file.moc"
