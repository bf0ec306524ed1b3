// Two cursors on a run: statistics over the records between them that hold
// a whole reply, and the differences from the fixed cursor, against values
// worked out here from the simulated board's known signal.
#include "cursor_stats.h"
#include "run_check.h"

#include <QtTest>

#include <cmath>
#include <numeric>
#include <set>
#include <vector>

using namespace lumetra;

namespace {

constexpr double Factor = 0.01965;

// A run of n records as the simulated board plays PredictableSignals (reading
// k for record k), records in `gaps` without a whole reply (they keep the
// previous record's values, as the capture step leaves them).
ViewedRun BoardRun(int n, const std::set<int>& gaps, Unit unit = Unit::Volt, std::int64_t intervalUs = 10000)
{
    ViewedRun run;
    run.calFactor = Factor;
    run.unit = unit;
    run.plannedIntervalUs = intervalUs;
    SampleRecord previous{};
    for (int k = 1; k <= n; ++k) {
        const bool whole = gaps.count(k) == 0;
        if (whole) {
            const auto r = PredictableReading(k);
            previous = SampleRecord{std::uint8_t(r[0]), std::uint8_t(r[1]), std::uint8_t(r[2]), std::uint8_t(r[3])};
        }
        run.records.push_back(previous);
        run.whole.push_back(whole);
    }
    return run;
}

struct Expected {
    int count;
    double minimum, maximum, mean, deviation;
};

// Straight from the signal: the readings of records a..b (1-based) not in gaps, in volts.
Expected FromSignal(int channel, int a, int b, const std::set<int>& gaps, double perVolt = 1.0)
{
    std::vector<double> v;
    for (int k = a; k <= b; ++k)
        if (!gaps.count(k))
            v.push_back(PredictableReading(k)[std::size_t(channel)] * Factor * perVolt);
    const double n = double(v.size());
    const double sum = std::accumulate(v.begin(), v.end(), 0.0);
    const double squares = std::inner_product(v.begin(), v.end(), v.begin(), 0.0);
    const double mean = sum / n;
    return {int(v.size()), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), mean,
            std::sqrt((squares - n * mean * mean) / (n - 1))};
}

void CompareStats(const ChannelStats& got, const Expected& want, const char* what)
{
    QVERIFY2(got.count == want.count, what);
    QVERIFY2(qFuzzyCompare(got.minimum + 1, want.minimum + 1), what);
    QVERIFY2(qFuzzyCompare(got.maximum + 1, want.maximum + 1), what);
    QVERIFY2(std::abs(got.mean - want.mean) < 1e-9, what);
    QVERIFY2(got.deviation.has_value(), what);
    QVERIFY2(std::abs(*got.deviation - want.deviation) < 1e-7, what);
}

}  // namespace

class TestViewStats : public QObject {
    Q_OBJECT

private slots:
    void statsOverWholeRecordsBetweenCursors_data();
    void statsOverWholeRecordsBetweenCursors();
    void knownNumbers();
    void temperatureScaleCoversChannelsOneAndTwo();
    void fewRecords();
    void differences();
};

void TestViewStats::statsOverWholeRecordsBetweenCursors_data()
{
    QTest::addColumn<int>("fixed");   // 1-based records
    QTest::addColumn<int>("moving");
    QTest::addColumn<QList<int>>("gaps");

    QTest::newRow("whole run, no gaps") << 1 << 300 << QList<int>{};
    QTest::newRow("across the wrap at 256, gaps") << 200 << 290 << QList<int>{201, 250, 256, 257, 289};
    QTest::newRow("cursors the other way round") << 290 << 200 << QList<int>{201, 250, 256, 257, 289};
    QTest::newRow("gap under both cursors") << 40 << 80 << QList<int>{40, 41, 80};
    QTest::newRow("a long run of gaps") << 10 << 120 << QList<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
}

void TestViewStats::statsOverWholeRecordsBetweenCursors()
{
    QFETCH(int, fixed);
    QFETCH(int, moving);
    QFETCH(QList<int>, gaps);
    const std::set<int> gapSet(gaps.begin(), gaps.end());
    const ViewedRun run = BoardRun(300, gapSet);

    const auto stats = StatsBetween(run, fixed - 1, moving - 1);
    const char* names[4] = {"CH1", "CH2", "CH3", "CH4"};
    for (int c = 0; c < 4; ++c) {
        const Expected want = FromSignal(c, std::min(fixed, moving), std::max(fixed, moving), gapSet);
        if (c == 1 || c == 3) {  // constant channels: no spread at all
            QCOMPARE(stats[std::size_t(c)].count, want.count);
            QCOMPARE(stats[std::size_t(c)].minimum, want.minimum);
            QCOMPARE(stats[std::size_t(c)].maximum, want.maximum);
            QVERIFY(std::abs(*stats[std::size_t(c)].deviation) < 1e-12);
            continue;
        }
        CompareStats(stats[std::size_t(c)], want, names[c]);
    }
}

void TestViewStats::knownNumbers()
{
    // Records 1..10 with channel 1 at counts 1..10, records 3 and 7 without a
    // whole reply: counts 1 2 4 5 6 8 9 10, mean 45/8, deviation sqrt(73.875 / 7).
    const ViewedRun run = BoardRun(10, {3, 7});
    const ChannelStats s = StatsBetween(run, 0, 9)[0];
    QCOMPARE(s.count, 8);
    QCOMPARE(s.minimum, 1 * Factor);
    QCOMPARE(s.maximum, 10 * Factor);
    QVERIFY(std::abs(s.mean - 5.625 * Factor) < 1e-12);
    QVERIFY(std::abs(*s.deviation - std::sqrt(73.875 / 7) * Factor) < 1e-12);
}

void TestViewStats::temperatureScaleCoversChannelsOneAndTwo()
{
    const std::set<int> gaps{5, 6};
    const ViewedRun run = BoardRun(100, gaps, Unit::Celsius100);
    const auto stats = StatsBetween(run, 0, 99);
    CompareStats(stats[0], FromSignal(0, 1, 100, gaps, 20.0), "CH1 in degrees");
    QCOMPARE(stats[1].mean, 200 * Factor * 20.0);
    CompareStats(stats[2], FromSignal(2, 1, 100, gaps), "CH3 in volts");
    QCOMPARE(stats[3].mean, 7 * Factor);
}

void TestViewStats::fewRecords()
{
    const ViewedRun run = BoardRun(20, {4, 5, 6});
    const ChannelStats one = StatsBetween(run, 6, 6)[0];
    QCOMPARE(one.count, 1);
    QCOMPARE(one.mean, 7 * Factor);
    QVERIFY(!one.deviation);  // one record has no spread to speak of

    const ChannelStats none = StatsBetween(run, 3, 5)[0];
    QCOMPARE(none.count, 0);
    QVERIFY(!none.deviation);

    QCOMPARE(StatsBetween(ViewedRun{}, 0, 5)[0].count, 0);
}

void TestViewStats::differences()
{
    const ViewedRun run = BoardRun(300, {50});
    // Records 10 and 30: 0.2 s apart; channel 1 rose 20 counts, channel 3 40.
    const CursorDifference d = DifferenceBetween(run, AxisSeconds(run, TimeAxis::Planned), 9, 29);
    QVERIFY(std::abs(d.seconds - 0.2) < 1e-12);
    QVERIFY(std::abs(*d.values[0] - 20 * Factor) < 1e-12);
    QCOMPARE(*d.values[1], 0.0);
    QVERIFY(std::abs(*d.values[2] - 40 * Factor) < 1e-12);
    QVERIFY(std::abs(*d.slopes[0] - 20 * Factor / 0.2) < 1e-9);
    QCOMPARE(*d.slopes[3], 0.0);

    // Backwards in time: negative time, the same slope.
    const CursorDifference back = DifferenceBetween(run, AxisSeconds(run, TimeAxis::Planned), 29, 9);
    QVERIFY(std::abs(back.seconds + 0.2) < 1e-12);
    QVERIFY(std::abs(*back.slopes[0] - *d.slopes[0]) < 1e-9);

    // A record without a whole reply has no value to subtract.
    const CursorDifference gap = DifferenceBetween(run, AxisSeconds(run, TimeAxis::Planned), 9, 49);
    QVERIFY(std::abs(gap.seconds - 0.4) < 1e-12);
    QVERIFY(!gap.values[0] && !gap.slopes[0]);

    // Both cursors on one record: no time between them, no slope.
    const CursorDifference same = DifferenceBetween(run, AxisSeconds(run, TimeAxis::Planned), 9, 9);
    QCOMPARE(same.seconds, 0.0);
    QCOMPARE(*same.values[0], 0.0);
    QVERIFY(!same.slopes[0]);
}

QTEST_APPLESS_MAIN(TestViewStats)
#include "tst_view_stats.moc"
