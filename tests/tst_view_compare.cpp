// Runs compared without a window: where each run lies on the common axis
// with its offset, a run's value between its records, the difference of two
// runs at different intervals and its statistics, runs taken under another
// unit, the words when runs differ, the legend's captions, the export of
// all runs on one time column, and the coarser copies of a trace that let
// many runs draw fast.
#include "overlay_csv.h"
#include "run_compare.h"
#include "trace_levels.h"
#include "view_texts.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;

// Channel 1 holds `codes`; the others 100, 0 and 255. Records (1-based) in
// `gaps` hold no whole reply.
ViewedRun MakeRun(std::int64_t intervalUs, const std::vector<int>& codes, const std::vector<int>& gaps = {},
                  double factor = Factor)
{
    ViewedRun run;
    run.plannedIntervalUs = intervalUs;
    run.calFactor = factor;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        run.records.push_back(SampleRecord{std::uint8_t(codes[i]), 100, 0, 255});
        run.whole.push_back(std::find(gaps.begin(), gaps.end(), int(i) + 1) == gaps.end());
    }
    return run;
}

// A: channel 1 at 10·k codes, 10 ms apart, record 5 without a whole reply.
// B: 20 ms apart, codes 50, 80, 90, 130, 140.
ViewedRun RunA()
{
    return MakeRun(10000, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {5});
}
ViewedRun RunB()
{
    return MakeRun(20000, {50, 80, 90, 130, 140});
}

bool Near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

}  // namespace

class TestViewCompare : public QObject {
    Q_OBJECT

private slots:
    void runsStartTogetherAndShiftByRecords();
    void valueBetweenRecords_data();
    void valueBetweenRecords();
    void measuredTimesInterpolateToo();
    void runsShowInTheFirstRunsUnits();
    void differenceOfTwoRuns();
    void differenceStatsBetweenTimes_data();
    void differenceStatsBetweenTimes();
    void differenceTextSaysWhatAndWhere();
    void wordsWhenRunsDiffer_data();
    void wordsWhenRunsDiffer();
    void captions_data();
    void captions();
    void readoutOfEveryRunShown();
    void exportPutsRunsOnOneTimeColumn();
    void coarseTracesKeepTheirExtremesAndGaps();
    void coarseTraceForTheZoom_data();
    void coarseTraceForTheZoom();
};

void TestViewCompare::runsStartTogetherAndShiftByRecords()
{
    const ViewedRun b = RunB();
    const std::vector<double> plain = AlignedSeconds(b, TimeAxis::Planned, 0);
    QCOMPARE(plain, AxisSeconds(b, TimeAxis::Planned));
    QVERIFY(Near(plain.front(), 0.02));
    // Offsets count the run's own records: two of B's are 40 ms.
    const std::vector<double> later = AlignedSeconds(b, TimeAxis::Planned, 2);
    const std::vector<double> earlier = AlignedSeconds(b, TimeAxis::Planned, -1);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        QVERIFY(Near(later[i], plain[i] + 0.04));
        QVERIFY(Near(earlier[i], plain[i] - 0.02));
    }
}

void TestViewCompare::valueBetweenRecords_data()
{
    QTest::addColumn<int>("record");      // 0-based record of B the time is taken from
    QTest::addColumn<double>("fraction");  // of B's interval after it
    QTest::addColumn<int>("gap");          // B's record (1-based) without a whole reply, 0 none
    QTest::addColumn<double>("codes");     // expected, -1 for none
    QTest::newRow("on a record") << 1 << 0.0 << 0 << 80.0;
    QTest::newRow("a quarter past") << 0 << 0.25 << 0 << 57.5;
    QTest::newRow("halfway") << 2 << 0.5 << 0 << 110.0;
    QTest::newRow("on the last") << 4 << 0.0 << 0 << 140.0;
    QTest::newRow("before the first") << 0 << -0.25 << 0 << -1.0;
    QTest::newRow("after the last") << 4 << 0.25 << 0 << -1.0;
    QTest::newRow("before a gap") << 1 << 0.5 << 3 << -1.0;
    QTest::newRow("on a gap") << 2 << 0.0 << 3 << -1.0;
    QTest::newRow("after a gap") << 2 << 0.5 << 3 << -1.0;
    QTest::newRow("two records from a gap") << 3 << 0.5 << 3 << 135.0;
}

void TestViewCompare::valueBetweenRecords()
{
    QFETCH(int, record);
    QFETCH(double, fraction);
    QFETCH(int, gap);
    QFETCH(double, codes);
    ViewedRun b = RunB();
    if (gap > 0)
        b.whole[std::size_t(gap - 1)] = false;
    const std::vector<double> keys = AlignedSeconds(b, TimeAxis::Planned, 0);
    const double t = keys[std::size_t(record)] + fraction * 0.02;
    const std::optional<double> v = ValueAtTime(b, keys, TimeAxis::Planned, 0, Unit::Volt, t);
    if (codes < 0) {
        QVERIFY2(!v, qPrintable(QString::number(v.value_or(0))));
    } else {
        QVERIFY(v);
        QVERIFY2(Near(*v, codes * Factor), qPrintable(QString::number(*v / Factor)));
    }
}

void TestViewCompare::measuredTimesInterpolateToo()
{
    // Commands sent late by 0, 5, 0 ms; record 4's period sent none.
    ViewedRun b = RunB();
    b.measuredUs = {20000, 45000, 60000, NoSentTime, 100000};
    const std::vector<double> keys = AlignedSeconds(b, TimeAxis::Measured, 0);
    // Between 45 and 60 ms on the measured axis: 80 to 90 codes.
    const auto v = ValueAtTime(b, keys, TimeAxis::Measured, 0, Unit::Volt, 0.05);
    QVERIFY(v && Near(*v, (80 + 10.0 / 3) * Factor));
    // Around the record without a time there is no value; on the planned axis there is.
    QVERIFY(!ValueAtTime(b, keys, TimeAxis::Measured, 0, Unit::Volt, 0.07));
    QVERIFY(!ValueAtTime(b, keys, TimeAxis::Measured, 0, Unit::Volt, 0.09));
    const std::vector<double> planned = AlignedSeconds(b, TimeAxis::Planned, 0);
    QVERIFY(ValueAtTime(b, planned, TimeAxis::Planned, 0, Unit::Volt, 0.07));
}

void TestViewCompare::runsShowInTheFirstRunsUnits()
{
    // A run taken on the 50 °C scale, shown beside a run in volts: its
    // channels 1 and 2 in volts; shown on the 100 °C scale, in degrees.
    ViewedRun celsius = RunB();
    celsius.unit = Unit::Celsius50;
    QVERIFY(Near(ValueIn(celsius, 0, 0, Unit::Volt), 50 * Factor));
    QVERIFY(Near(ValueIn(celsius, 0, 1, Unit::Volt), 100 * Factor));
    QVERIFY(Near(ValueIn(celsius, 0, 0, Unit::Celsius100), 50 * Factor * 20));
    QVERIFY(Near(ValueIn(celsius, 0, 2, Unit::Celsius100), 0.0));
    QVERIFY(Near(ValueIn(celsius, 0, 3, Unit::Celsius100), 255 * Factor));  // channel 4 stays in volts
    // Each run with its own calibration factor.
    ViewedRun other = RunB();
    other.calFactor = 0.02;
    QVERIFY(Near(ValueIn(other, 1, 0, Unit::Volt), 80 * 0.02));
}

void TestViewCompare::differenceOfTwoRuns()
{
    // B − A at A's records with a whole reply where B has a value: records
    // 2..10 of A without 5 (A's record 1 lies before B's first).
    const ViewedRun a = RunA();
    ViewedRun b = RunB();
    const std::vector<double> keysA = AlignedSeconds(a, TimeAxis::Planned, 0);
    DifferenceTrace d = DifferenceOf(a, keysA, b, AlignedSeconds(b, TimeAxis::Planned, 0), TimeAxis::Planned, 0,
                                     Unit::Volt);
    const std::vector<double> codes{30, 35, 40, 30, 40, 50, 45, 40};
    QCOMPARE(d.values.size(), codes.size());
    const std::vector<int> records{2, 3, 4, 6, 7, 8, 9, 10};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        QCOMPARE(d.seconds[i], keysA[std::size_t(records[i] - 1)]);
        QVERIFY2(Near(d.values[i], codes[i] * Factor), qPrintable(QString::number(i)));
    }

    // B one record later: it starts at 40 ms, where A has 40 and B its first 50.
    d = DifferenceOf(a, keysA, b, AlignedSeconds(b, TimeAxis::Planned, 1), TimeAxis::Planned, 0, Unit::Volt);
    QCOMPARE(int(d.values.size()), 6);
    QCOMPARE(d.seconds.front(), keysA[3]);
    QVERIFY(Near(d.values.front(), 10 * Factor));

    // B taken on a temperature scale: the same differences, in the first run's volts.
    b.unit = Unit::Celsius50;
    d = DifferenceOf(a, keysA, b, AlignedSeconds(b, TimeAxis::Planned, 0), TimeAxis::Planned, 0, Unit::Volt);
    QVERIFY(Near(d.values.front(), 30 * Factor));

    // A − B the other way round: at B's records, the negatives where both have values.
    d = DifferenceOf(b, AlignedSeconds(b, TimeAxis::Planned, 0), a, keysA, TimeAxis::Planned, 0, Unit::Volt);
    QCOMPARE(int(d.values.size()), 5);
    QVERIFY(Near(d.values[0], -30 * Factor));
    QVERIFY(Near(d.values[2], -30 * Factor));  // at 60 ms, A's record 6
}

void TestViewCompare::differenceStatsBetweenTimes_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("mean");       // codes
    QTest::addColumn<double>("deviation");  // codes, -1 none
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("largestAt");
    const double sd = std::sqrt(337.5 / 7);
    QTest::newRow("everything") << -1.0 << 1.0 << 8 << 38.75 << sd << 50.0 << 0.08;
    QTest::newRow("between two cursors") << 0.025 << 0.065 << 3 << 35.0 << 5.0 << 40.0 << 0.04;
    QTest::newRow("cursors the other way") << 0.065 << 0.025 << 3 << 35.0 << 5.0 << 40.0 << 0.04;
    QTest::newRow("one point") << 0.035 << 0.045 << 1 << 40.0 << -1.0 << 40.0 << 0.04;
    QTest::newRow("none") << 0.2 << 0.3 << 0 << 0.0 << -1.0 << 0.0 << 0.0;
}

void TestViewCompare::differenceStatsBetweenTimes()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, count);
    QFETCH(double, mean);
    QFETCH(double, deviation);
    QFETCH(double, largest);
    QFETCH(double, largestAt);
    const ViewedRun a = RunA();
    const ViewedRun b = RunB();
    const DifferenceTrace d = DifferenceOf(a, AlignedSeconds(a, TimeAxis::Planned, 0), b,
                                           AlignedSeconds(b, TimeAxis::Planned, 0), TimeAxis::Planned, 0, Unit::Volt);
    const DifferenceStats s = DifferenceStatsBetween(d, from, to);
    QCOMPARE(s.count, count);
    QVERIFY(Near(s.mean, mean * Factor));
    QCOMPARE(s.deviation.has_value(), deviation >= 0);
    if (s.deviation)
        QVERIFY2(Near(*s.deviation, deviation * Factor), qPrintable(QString::number(*s.deviation / Factor)));
    QVERIFY(Near(s.largest, largest * Factor));
    QVERIFY(Near(s.largestAt, largestAt));
}

void TestViewCompare::differenceTextSaysWhatAndWhere()
{
    DifferenceStats s;
    s.count = 98;
    s.mean = 0.0123;
    s.deviation = 0.0346;
    s.largest = -0.1049;
    s.largestAt = 1.23;
    QCOMPARE(DifferenceStatsText(s, 0, QStringLiteral("2"), QStringLiteral("1"), Unit::Volt, true,
                                 TimeFormat{TimeScale::Seconds, 3}, QLatin1Char(',')),
             QStringLiteral("ΔCH1 = Messung 2 − Messung 1 zwischen den Cursorn:   Mittelwert = 0,012 V   "
                            "Standardabweichung = 0,035 V   größtes |Δ| = -0,105 V bei t = 1,230 s   N = 98"));
    s.deviation.reset();
    s.count = 1;
    QVERIFY(DifferenceStatsText(s, 1, QStringLiteral("3"), QStringLiteral("2"), Unit::Celsius50, false,
                                TimeFormat{TimeScale::Seconds, 2}, QLatin1Char('.'))
                .startsWith(QStringLiteral("ΔCH2 = Messung 3 − Messung 2 über die ganze Messung:   Mittelwert = "
                                           "0.01 °C   Standardabweichung = –")));
    QVERIFY(DifferenceStatsText(DifferenceStats{}, 0, QStringLiteral("2"), QStringLiteral("1"), Unit::Volt, true,
                                TimeFormat{TimeScale::Seconds, 3}, QLatin1Char(','))
                .endsWith(QStringLiteral("keine Zeitpunkte, an denen beide Messungen Werte haben")));
}

void TestViewCompare::wordsWhenRunsDiffer_data()
{
    QTest::addColumn<QVector<qint64>>("intervals");
    QTest::addColumn<QVector<int>>("units");
    QTest::addColumn<QStringList>("words");
    const int v = int(Unit::Volt);
    const int c50 = int(Unit::Celsius50);
    QTest::newRow("alike") << QVector<qint64>{10000, 10000} << QVector<int>{v, v} << QStringList{};
    QTest::newRow("one run") << QVector<qint64>{10000} << QVector<int>{c50} << QStringList{};
    QTest::newRow("intervals")
        << QVector<qint64>{10000, 10000, 20000} << QVector<int>{v, v, v}
        << QStringList{QStringLiteral("Die Intervalle sind verschieden (1: 10 ms, 2: 10 ms, 3: 20 ms).")};
    QTest::newRow("units") << QVector<qint64>{10000, 10000} << QVector<int>{v, c50}
                           << QStringList{QStringLiteral("Die Einheiten sind verschieden (1: Volt, 2: 50 °C); CH1 und "
                                                         "CH2 sind in der Einheit von 1 gezeigt.")};
    QTest::newRow("both") << QVector<qint64>{1000, 5000000} << QVector<int>{int(Unit::Celsius100), v}
                          << QStringList{QStringLiteral("Die Intervalle sind verschieden (1: 1 ms, 2: 5 s)."),
                                         QStringLiteral("Die Einheiten sind verschieden (1: 100 °C, 2: Volt); CH1 und "
                                                        "CH2 sind in der Einheit von 1 gezeigt.")};
}

void TestViewCompare::wordsWhenRunsDiffer()
{
    QFETCH(QVector<qint64>, intervals);
    QFETCH(QVector<int>, units);
    QFETCH(QStringList, words);
    std::vector<ViewedRun> runs;
    QStringList names;
    for (int i = 0; i < intervals.size(); ++i) {
        runs.push_back(MakeRun(intervals[i], {1, 2}));
        runs.back().unit = Unit(units[i]);
        names << QString::number(i + 1);
    }
    std::vector<const ViewedRun*> pointers;
    for (const ViewedRun& r : runs)
        pointers.push_back(&r);
    QCOMPARE(CompareWarnings(pointers, names), words);
}

void TestViewCompare::captions_data()
{
    QTest::addColumn<qint64>("intervalUs");
    QTest::addColumn<QString>("interval");
    QTest::newRow("10 ms") << qint64(10000) << "10 ms";
    QTest::newRow("single shot") << qint64(1000) << "1 ms";
    QTest::newRow("1 s") << qint64(1000000) << "1 s";
    QTest::newRow("2 min 5 s") << qint64(125000000) << "2 min 5 s";
    QTest::newRow("finer than ms") << qint64(250) << "250 µs";
}

void TestViewCompare::captions()
{
    QFETCH(qint64, intervalUs);
    QFETCH(QString, interval);
    QCOMPARE(IntervalText(intervalUs), interval);
    ViewedRun run = MakeRun(intervalUs, std::vector<int>(300, 1));
    run.taken = QDateTime(QDate(2026, 12, 16), QTime(18, 3, 9));
    QCOMPARE(RunCaption(run), QStringLiteral("16.12.2026 18:03:09, 300 Datensätze, ") + interval);
    const ViewedRun one = MakeRun(intervalUs, {1});
    QCOMPARE(RunCaption(one), QStringLiteral("1 Datensatz, ") + interval);
}

void TestViewCompare::readoutOfEveryRunShown()
{
    RunValuesAt two{QStringLiteral("2"), {1.234, std::nullopt, 0.5, 2.0}};
    RunValuesAt three{QStringLiteral("3"), {std::nullopt, std::nullopt, std::nullopt, std::nullopt}};
    // Channels 1 and 3 shown, on the 50 °C scale (channel 3 stays in volts).
    QCOMPARE(CompareReadoutText(0.2, TimeFormat{TimeScale::Seconds, 3}, {two, three}, {true, false, true, false},
                                Unit::Celsius50, QLatin1Char(',')),
             QStringLiteral("Am Cursor, t = 0,200 s:   Messung 2:   CH1 = 1,2 °C   CH3 = 0,50 V   Messung 3:   "
                            "CH1 = –   CH3 = –"));
    // On a minute axis the time reads in minutes.
    QVERIFY(CompareReadoutText(330.0, TimeFormat{TimeScale::Minutes, 4}, {two}, {true, false, false, false},
                               Unit::Volt, QLatin1Char(','))
                .startsWith(QStringLiteral("Am Cursor, t = 5,5000 min:")));
}

void TestViewCompare::exportPutsRunsOnOneTimeColumn()
{
    // A: 10 ms, its record 2 without a whole reply; B: 20 ms, one record later.
    const ViewedRun a = MakeRun(10000, {10, 20, 30}, {2}, 0.02);
    ViewedRun b = MakeRun(20000, {50, 55}, {}, 0.02);
    const std::vector<double> keysA = AlignedSeconds(a, TimeAxis::Planned, 0);
    const std::vector<double> keysB = AlignedSeconds(b, TimeAxis::Planned, 1);
    const std::vector<OverlayCsvRun> runs{{&a, &keysA, QStringLiteral("1")}, {&b, &keysB, QStringLiteral("2")}};
    const QByteArray semicolons = OverlayCsvBytes(runs, TimeAxis::Planned, Unit::Volt,
                                                  CsvConvention::SemicolonRegional, QLatin1Char(','));
    QCOMPARE(semicolons, QByteArray("\xEF\xBB\xBF"
                                    "Zeit [s];Messung 1 CH1 [V];Messung 1 CH2 [V];Messung 1 CH3 [V];Messung 1 CH4 [V];"
                                    "Messung 2 CH1 [V];Messung 2 CH2 [V];Messung 2 CH3 [V];Messung 2 CH4 [V]\r\n"
                                    "0,010;0,20;2,00;0,00;5,10;;;;\r\n"
                                    "0,020;;;;;;;;\r\n"
                                    "0,030;0,60;2,00;0,00;5,10;;;;\r\n"
                                    "0,040;;;;;1,00;2,00;0,00;5,10\r\n"
                                    "0,060;;;;;1,10;2,00;0,00;5,10\r\n"));
    const QByteArray commas =
        OverlayCsvBytes(runs, TimeAxis::Planned, Unit::Volt, CsvConvention::CommaPoint, QLatin1Char(','));
    QVERIFY(commas.contains("\r\n0.030,0.60,2.00,0.00,5.10,,,,\r\n"));
    QVERIFY(commas.contains("Zeit [s],Messung 1 CH1 [V],"));

    // Shown on a temperature scale: channels 1 and 2 in degrees, for every run.
    const QByteArray degrees = OverlayCsvBytes(runs, TimeAxis::Planned, Unit::Celsius50,
                                               CsvConvention::SemicolonRegional, QLatin1Char(','));
    QVERIFY(degrees.contains("Messung 2 CH1 [°C];Messung 2 CH2 [°C];Messung 2 CH3 [V]"));
    QVERIFY(degrees.contains("\r\n0,060;;;;;11,00;20,00;0,00;5,10\r\n"));

    // Measured times to the microsecond; a record whose period sent no command has no line of its own.
    ViewedRun timed = a;
    timed.measuredUs = {10300, NoSentTime, 30050};
    const std::vector<double> keysTimed = AlignedSeconds(timed, TimeAxis::Measured, 0);
    const QByteArray measured =
        OverlayCsvBytes({{&timed, &keysTimed, QStringLiteral("1")}}, TimeAxis::Measured, Unit::Volt,
                        CsvConvention::SemicolonRegional, QLatin1Char(','));
    QCOMPARE(measured.split('\n').size(), 4);  // heading, two lines, the end
    QVERIFY(measured.contains("\r\n0,010300;0,20;2,00;0,00;5,10\r\n0,030050;0,60;"));
}

void TestViewCompare::coarseTracesKeepTheirExtremesAndGaps()
{
    const double gap = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> keys{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Buckets of four: each its lowest and highest point at its own time.
    TracePoints p = Envelope(keys, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, 4);
    QCOMPARE(p.keys, (std::vector<double>{1, 2, 5, 6, 8, 9}));
    QCOMPARE(p.values, (std::vector<double>{1, 4, 9, 2, 5, 3}));
    // A gap stays a gap; a bucket of one value gives one point.
    p = Envelope(keys, {1, gap, 3, 2, gap, gap, gap, gap, 7, 7}, 4);
    QCOMPARE(p.keys, (std::vector<double>{0, 1, 2, 4, 8}));
    QVERIFY(std::isnan(p.values[1]) && std::isnan(p.values[3]));
    QCOMPARE(p.values[4], 7.0);
    // A bucket of one is the trace itself.
    p = Envelope(keys, {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, 1);
    QCOMPARE(p.keys, keys);

    // What a pixel column shows is its lowest and highest value: a coarse
    // copy whose buckets fit in the columns has the same in every column.
    QRandomGenerator random(5);
    std::vector<double> t(32000), v(32000);
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = 0.01 * double(i + 1);
        v[i] = i % 997 == 0 ? gap : std::sin(0.001 * double(i)) + random.generateDouble();
    }
    for (int bucket : {4, 16, 64}) {
        const TracePoints coarse = Envelope(t, v, bucket);
        const int columns = 100;  // of 320 records each
        std::vector<double> lowAll(columns, 1e9), highAll(columns, -1e9), lowCoarse(columns, 1e9),
            highCoarse(columns, -1e9);
        auto column = [&](double key) { return std::min(columns - 1, int(std::lround(key * 100) - 1) / 320); };
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (std::isnan(v[i]))
                continue;
            lowAll[std::size_t(column(t[i]))] = std::min(lowAll[std::size_t(column(t[i]))], v[i]);
            highAll[std::size_t(column(t[i]))] = std::max(highAll[std::size_t(column(t[i]))], v[i]);
        }
        for (std::size_t i = 0; i < coarse.keys.size(); ++i) {
            if (std::isnan(coarse.values[i]))
                continue;
            const auto c = std::size_t(column(coarse.keys[i]));
            lowCoarse[c] = std::min(lowCoarse[c], coarse.values[i]);
            highCoarse[c] = std::max(highCoarse[c], coarse.values[i]);
        }
        QCOMPARE(lowCoarse, lowAll);
        QCOMPARE(highCoarse, highAll);
        QVERIFY(int(coarse.keys.size()) <= 3 * (32000 / bucket + 1));
    }
}

void TestViewCompare::coarseTraceForTheZoom_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("bucket");
    QTest::newRow("a short run") << 300 << 800 << 1;
    QTest::newRow("under two to a column") << 1999 << 1000 << 1;
    QTest::newRow("three to a column") << 3000 << 1000 << 2;
    QTest::newRow("four to a column") << 4000 << 1000 << 4;
    QTest::newRow("a whole long run") << 32000 << 1000 << 32;
    QTest::newRow("on a projector") << 32000 << 3000 << 8;
    QTest::newRow("nothing in view") << 0 << 1000 << 1;
    QTest::newRow("no width yet") << 500 << 0 << 256;
}

void TestViewCompare::coarseTraceForTheZoom()
{
    QFETCH(int, visible);
    QFETCH(int, pixels);
    QFETCH(int, bucket);
    QCOMPARE(BucketFor(visible, pixels), bucket);
}

QTEST_GUILESS_MAIN(TestViewCompare)
#include "tst_view_compare.moc"
