// The run view's CSV export: exact bytes in both conventions under a comma
// and a point locale, the same numbers as the data file, and the file written whole.
#include "csv_export.h"
#include "data_file.h"
#include "folders.h"

#include <QtTest>

using namespace lumetra;

// Compares the CSV text of small hand-made runs with literal bytes, and a sweep over all codes
// with the lines of the data file. SmallRun supplies the three records that most tests start from
// and alter on their own copy. CsvLine and CsvHeading are checked as single lines, CsvBytes as the
// whole text, and WriteCsv by reading its file back against CsvBytes. The two enums are registered
// here, at global scope as Qt requires, so that they can serve as columns of test data.
Q_DECLARE_METATYPE(lumetra::CsvConvention)
Q_DECLARE_METATYPE(lumetra::Unit)

namespace {

// Three records 10 ms apart; the second came without a whole reply and kept the first's values.
ViewedRun SmallRun(Unit unit = Unit::Volt)
{
    // No measured times are set, so the expected "gemessen" cells repeat the planned time. Code
    // 200 gives 200 · 0.01965 = 3.93 V and code 128 gives 2.5152, written as 2.52.
    ViewedRun run;
    run.calFactor = 0.01965;
    run.unit = unit;
    run.plannedIntervalUs = 10000;
    run.records = {SampleRecord{200, 51, 0, 255}, SampleRecord{200, 51, 0, 255}, SampleRecord{128, 1, 2, 3}};
    run.whole = {true, false, true};
    return run;
}

// Takes the separator from Qt's locale data, so the rows use what a user of that language would
// have, a comma for German and a point for English.
QChar LocaleSeparator(QLocale::Language language)
{
    return QLocale(language).decimalPoint().at(0);
}

}  // namespace

// The tests need no order among themselves; those with a _data partner run once for each of its
// rows.
class TestViewCsv : public QObject {
    Q_OBJECT

private slots:
    void exactBytes_data();
    void exactBytes();
    void measuredTimesAndSlowRuns();
    void valuesAreTheDataFilesOnEveryScale_data();
    void valuesAreTheDataFilesOnEveryScale();
    void writtenWhole();
    void namesNotesAndMarkers_data();
    void namesNotesAndMarkers();
};

void TestViewCsv::exactBytes_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<CsvConvention>("convention");
    QTest::addColumn<QChar>("regional");
    QTest::addColumn<QByteArray>("expected");

    // The UTF-8 byte order mark, expected once at the very start of the text.
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray semicolonHeading = bom + "Zeit [s];CH1 [V];CH2 [V];CH3 [V];CH4 [V];gemessen [s];vollst\xC3\xA4ndig\r\n";
    const QByteArray commaHeading = bom + "Zeit [s],CH1 [V],CH2 [V],CH3 [V],CH4 [V],gemessen [s],vollst\xC3\xA4ndig\r\n";
    const QChar german = LocaleSeparator(QLocale::German);
    const QChar english = LocaleSeparator(QLocale::English);

    QTest::newRow("semicolon, German locale")
        << Unit::Volt << CsvConvention::SemicolonRegional << german
        << semicolonHeading + "0,010;3,93;1,00;0,00;5,01;0,010000;1\r\n"
                              "0,020;3,93;1,00;0,00;5,01;0,020000;0\r\n"
                              "0,030;2,52;0,02;0,04;0,06;0,030000;1\r\n";
    QTest::newRow("semicolon, English locale")
        << Unit::Volt << CsvConvention::SemicolonRegional << english
        << semicolonHeading + "0.010;3.93;1.00;0.00;5.01;0.010000;1\r\n"
                              "0.020;3.93;1.00;0.00;5.01;0.020000;0\r\n"
                              "0.030;2.52;0.02;0.04;0.06;0.030000;1\r\n";
    // One expectation serves both locales: in the comma convention the decimal sign is a point
    // whatever regional separator is passed, since a decimal comma would split the cells.
    const QByteArray commaLines = "0.010,3.93,1.00,0.00,5.01,0.010000,1\r\n"
                                  "0.020,3.93,1.00,0.00,5.01,0.020000,0\r\n"
                                  "0.030,2.52,0.02,0.04,0.06,0.030000,1\r\n";
    QTest::newRow("comma, German locale")
        << Unit::Volt << CsvConvention::CommaPoint << german << commaHeading + commaLines;
    QTest::newRow("comma, English locale")
        << Unit::Volt << CsvConvention::CommaPoint << english << commaHeading + commaLines;
    // The scale multiplies CH1 by ten, 3.93 to 39.30 and 2.5152 to 25.15, and leaves the others in
    // volts. The literal is broken before the C because C is a hex digit and would otherwise be
    // read as part of the escape \xB0.
    QTest::newRow("50 degree scale: channel 1 alone")
        << Unit::Celsius50 << CsvConvention::SemicolonRegional << german
        << bom + "Zeit [s];CH1 [\xC2\xB0" "C];CH2 [V];CH3 [V];CH4 [V];gemessen [s];vollst\xC3\xA4ndig\r\n"
                 "0,010;39,30;1,00;0,00;5,01;0,010000;1\r\n"
                 "0,020;39,30;1,00;0,00;5,01;0,020000;0\r\n"
                 "0,030;25,15;0,02;0,04;0,06;0,030000;1\r\n";
}

void TestViewCsv::exactBytes()
{
    QFETCH(Unit, unit);
    QFETCH(CsvConvention, convention);
    QFETCH(QChar, regional);
    QFETCH(QByteArray, expected);
    QCOMPARE(CsvBytes(SmallRun(unit), convention, regional), expected);
}

// Covers the time cells: measured microseconds beside the planned time, a record without a sent
// time, and a run long enough to strain the arithmetic.
void TestViewCsv::measuredTimesAndSlowRuns()
{
    ViewedRun run = SmallRun();
    // The planned column keeps 0,010 while the measured one shows 10123 µs as 0,010123, so the two
    // must not be mixed up.
    run.measuredUs = {10123, 20004, 31999};
    QCOMPARE(CsvLine(run, 0, CsvConvention::SemicolonRegional, QLatin1Char(',')),
             QByteArray("0,010;3,93;1,00;0,00;5,01;0,010123;1"));
    QCOMPARE(CsvLine(run, 2, CsvConvention::CommaPoint, QLatin1Char(',')),
             QByteArray("0.030,2.52,0.02,0.04,0.06,0.031999,1"));
    // A record whose period sent no command has no time of its own: the cell stays empty.
    run.measuredUs[1] = NoSentTime;
    run.whole[1] = false;
    QCOMPARE(CsvLine(run, 1, CsvConvention::SemicolonRegional, QLatin1Char(',')),
             QByteArray("0,020;3,93;1,00;0,00;5,01;;0"));

    // 5 s per record, the last of 32000 records.
    ViewedRun slow = SmallRun();
    // 32000 · 5,000,000 µs is 1.6 · 10^11, far beyond 32 bits, so the time has to be worked out in
    // a wider type to reach 160000 s.
    slow.plannedIntervalUs = 5000000;
    // The resize keeps the first three records and fills up with zeros, so the last line has 0,00
    // in all channels.
    slow.records.resize(32000, SampleRecord{0, 0, 0, 0});
    slow.whole.resize(32000, true);
    QCOMPARE(CsvLine(slow, 31999, CsvConvention::SemicolonRegional, QLatin1Char(',')),
             QByteArray("160000,000;0,00;0,00;0,00;0,00;160000,000000;1"));
    // One line per record of the run, after the heading.
    QCOMPARE(CsvBytes(slow, CsvConvention::CommaPoint, QLatin1Char('.')).count("\r\n"), 32001);
}

void TestViewCsv::valuesAreTheDataFilesOnEveryScale_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::newRow("volts") << Unit::Volt;
    QTest::newRow("50 °C") << Unit::Celsius50;
    QTest::newRow("100 °C") << Unit::Celsius100;
}

// Runs every code through both writers and compares the four channel cells, so a difference in
// scaling or rounding shows up at the code where it occurs.
void TestViewCsv::valuesAreTheDataFilesOnEveryScale()
{
    QFETCH(Unit, unit);
    ViewedRun run;
    run.calFactor = 0.02465;
    run.unit = unit;
    run.plannedIntervalUs = 200000;
    // The counter is an int because a byte could never reach 256 and the loop would not end.
    for (int count = 0; count < 256; ++count) {
        const auto c = std::uint8_t(count);
        // CH2 runs downward, CH3 repeats each value and CH4 wraps, for example 37 · 7 = 259
        // becomes 3, so the channels differ and a swapped column would be noticed.
        run.records.push_back(SampleRecord{c, std::uint8_t(255 - c), std::uint8_t(c / 2), std::uint8_t(c * 7)});
        run.whole.push_back(true);
    }
    for (int i = 0; i < run.count(); ++i) {
        const QByteArray csv = CsvLine(run, i, CsvConvention::SemicolonRegional, QLatin1Char(','));
        // The data file numbers its records from 1 and may pad its fields, hence i + 1 and the
        // trimming below. The first field of each line is left out of the comparison.
        const QList<QByteArray> fileFields =
            DataFileRecordLine(i + 1, run.records[std::size_t(i)], unit, run.calFactor, QLatin1Char(','))
                .split(';');
        QCOMPARE(csv.split(';').mid(1, 4), (QList<QByteArray>{fileFields[1].trimmed(), fileFields[2].trimmed(),
                                                               fileFields[3].trimmed(), fileFields[4].trimmed()}));
    }
}

void TestViewCsv::writtenWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    const ViewedRun run = SmallRun();
    QVERIFY(WriteCsv(path, run, CsvConvention::CommaPoint, QLatin1Char(',')).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), CsvBytes(run, CsvConvention::CommaPoint, QLatin1Char(',')));
    file.close();

    // WriteCsv is not expected to create the folder; it has to report the failure, with a reason
    // that names the path.
    const Outcome refused = WriteCsv(dir.filePath(QStringLiteral("missing/run.csv")), run,
                                     CsvConvention::CommaPoint, QLatin1Char(','));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.why().contains(QStringLiteral("missing")), qPrintable(refused.why()));
}

// A named run opens with its name and note as quoted text cells, one line of
// the note a line; markers fill a last column at their records.
void TestViewCsv::namesNotesAndMarkers_data()
{
    QTest::addColumn<CsvConvention>("convention");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray bom("\xEF\xBB\xBF");
    // Names, notes and marker texts are quoted even where nothing demands it, while a record
    // without a marker ends in a bare, empty cell. The third "Notiz" row is the empty line in the
    // note.
    QTest::newRow("semicolon")
        << CsvConvention::SemicolonRegional
        << bom + "Name;\"Versuch 3; \"\"Eis\"\" \xE5\xAE\x9F\xE9\xA8\x93\"\r\n"
                 "Notiz;\"erste Zeile\"\r\nNotiz;\"zweite, mit ;\"\r\nNotiz;\"\"\r\nNotiz;\"vierte\"\r\n"
                 "Zeit [s];CH1 [V];CH2 [V];CH3 [V];CH4 [V];gemessen [s];vollst\xC3\xA4ndig;Markierung\r\n"
                 "0,010;3,93;1,00;0,00;5,01;0,010000;1;\"Markierung\"\r\n"
                 "0,020;3,93;1,00;0,00;5,01;0,020000;0;\r\n"
                 "0,030;2,52;0,02;0,04;0,06;0,030000;1;\"Eis \"\"zu\"\"; gegeben\"\r\n";
    QTest::newRow("comma")
        << CsvConvention::CommaPoint
        << bom + "Name,\"Versuch 3; \"\"Eis\"\" \xE5\xAE\x9F\xE9\xA8\x93\"\r\n"
                 "Notiz,\"erste Zeile\"\r\nNotiz,\"zweite, mit ;\"\r\nNotiz,\"\"\r\nNotiz,\"vierte\"\r\n"
                 "Zeit [s],CH1 [V],CH2 [V],CH3 [V],CH4 [V],gemessen [s],vollst\xC3\xA4ndig,Markierung\r\n"
                 "0.010,3.93,1.00,0.00,5.01,0.010000,1,\"Markierung\"\r\n"
                 "0.020,3.93,1.00,0.00,5.01,0.020000,0,\r\n"
                 "0.030,2.52,0.02,0.04,0.06,0.030000,1,\"Eis \"\"zu\"\"; gegeben\"\r\n";
}

void TestViewCsv::namesNotesAndMarkers()
{
    QFETCH(CsvConvention, convention);
    QFETCH(QByteArray, expected);
    ViewedRun run = SmallRun();
    // The note mixes line ends on purpose: \r\n counts as one break, but \n followed by \r counts
    // as two, which makes four lines with the third one empty.
    run.label = RunLabel{QStringLiteral("Versuch 3; \"Eis\" 実験"), QStringLiteral("erste Zeile\r\nzweite, mit ;\n\rvierte")};
    // Markers count records from 1. The first has no text and is expected to show the word
    // "Markierung" instead; the second tests the doubling of quotes.
    run.markers = {RunMarker{1, QString()}, RunMarker{3, QStringLiteral("Eis \"zu\"; gegeben")}};
    const QByteArray actual = CsvBytes(run, convention, QLatin1Char(','));
    // Split into lines so that a failure points to the line that differs.
    QCOMPARE(actual.split('\n'), expected.split('\n'));

    // Without them the file is what it always was.
    const QByteArray plain = CsvBytes(SmallRun(), convention, QLatin1Char(','));
    // CsvHeading gives neither the byte order mark nor the line end, so both are added here;
    // splitting at \n leaves the \r in place.
    QCOMPARE(plain.split('\n').first(), QByteArray("\xEF\xBB\xBF") + CsvHeading(Unit::Volt, convention) + '\r');
    QVERIFY(!plain.contains("Markierung") && !plain.contains("Name"));
}

// Needs no application object, since the tests use neither an event loop nor a GUI.
QTEST_APPLESS_MAIN(TestViewCsv)
#include "tst_view_csv.moc"
