// A view that follows a run as it records, and the live readings: its copy
// grows to what the run holds (and then reads as a copy made at the end),
// the live readings let the older half go when full, the range it follows,
// and traces that take only their new points yet draw what a trace made
// whole draws.
#include "run_growth.h"
#include "trace_levels.h"

#include <QRandomGenerator>
#include <QtTest>

#include <qcustomplot.h>

#include <cmath>

using namespace lumetra;

namespace {

Run BegunRun(int planned, int intervalMs = 10)
{
    Run run;
    RunStart start;
    start.plannedCount = planned;
    start.intervalMs = intervalMs;
    start.calFactor = 0.01965;
    start.startedMsUtc = 1'700'000'000'000;
    run.begin(start, SampleRecord{});
    run.setCalFactor(start.calFactor);
    return run;
}

SampleRecord Counting(int k)
{
    return SampleRecord{std::uint8_t(k), std::uint8_t(k + 1), std::uint8_t(k + 2), std::uint8_t(k + 3)};
}

void Take(Run& run, int from, int to, bool whole = true)
{
    for (int k = from; k <= to; ++k)
        run.store(k, Counting(k), whole, qint64(k) * 10'000 + 37);
}

// Two copies read alike: every field the view shows from.
void CompareCopies(const ViewedRun& grown, const ViewedRun& made)
{
    QCOMPARE(grown.count(), made.count());
    for (int i = 0; i < made.count(); ++i) {
        const SampleRecord& a = grown.records[std::size_t(i)];
        const SampleRecord& b = made.records[std::size_t(i)];
        QVERIFY2(a.Ch1 == b.Ch1 && a.Ch2 == b.Ch2 && a.Ch3 == b.Ch3 && a.Ch4 == b.Ch4, qPrintable(QString::number(i)));
    }
    QCOMPARE(grown.whole, made.whole);
    QCOMPARE(grown.measuredUs, made.measuredUs);
    QCOMPARE(grown.plannedIntervalUs, made.plannedIntervalUs);
    QCOMPARE(grown.calFactor, made.calFactor);
    QCOMPARE(grown.unit, made.unit);
    QCOMPARE(grown.triggerRecord, made.triggerRecord);
}

std::vector<std::pair<double, double>> PointsOf(const QCPGraph* graph)
{
    std::vector<std::pair<double, double>> points;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        points.emplace_back(it->key, it->value);
    return points;
}

bool SamePoints(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool valuesAlike = (std::isnan(a[i].second) && std::isnan(b[i].second)) || a[i].second == b[i].second;
        if (a[i].first != b[i].first || !valuesAlike)
            return false;
    }
    return true;
}

}  // namespace

class TestViewFollow : public QObject {
    Q_OBJECT

private slots:
    void growsByWhatCameSince();
    void grownCopyReadsAsOneMadeAtTheEnd();
    void copyOfAnotherRunIsLeftAlone();
    void liveReadingsLetTheOlderHalfGo();
    void followedRange_data();
    void followedRange();
    void tracesTakeOnlyTheirNewPoints();
};

void TestViewFollow::growsByWhatCameSince()
{
    Run run = BegunRun(100);
    Take(run, 1, 3);
    ViewedRun viewed = ViewedRunOf(run);
    QCOMPARE(viewed.count(), 3);

    QCOMPARE(GrowViewedRun(viewed, run).from, -1);  // nothing came

    Take(run, 4, 7);
    RunGrowth g = GrowViewedRun(viewed, run);
    QCOMPARE(g.from, 3);
    QVERIFY(!g.settingsChanged);
    QCOMPARE(viewed.count(), 7);
    QCOMPARE(int(viewed.records[6].Ch1), 7);
    QCOMPARE(viewed.measuredUs[6], qint64(70'037));

    // A later step finds the last record held incomplete: it reads anew from there.
    run.markWithoutWholeReply(7);
    Take(run, 8, 8);
    g = GrowViewedRun(viewed, run);
    QCOMPARE(g.from, 6);
    QCOMPARE(viewed.whole[6], false);
    QCOMPARE(viewed.count(), 8);

    // The unit changed while the run is on screen: every value reads anew.
    run.setUnit(Unit::Celsius50);
    g = GrowViewedRun(viewed, run);
    QCOMPARE(g.from, 0);
    QVERIFY(g.settingsChanged);
    QCOMPARE(viewed.unit, Unit::Celsius50);
}

void TestViewFollow::grownCopyReadsAsOneMadeAtTheEnd()
{
    // Opened before the first record, grown in steps of every size, some
    // replies incomplete and some marked so by the step after: at every
    // step and at the end it is the copy a view opened then would make.
    QRandomGenerator random(40);
    Run run = BegunRun(2000);
    ViewedRun viewed = ViewedRunOf(run);
    QCOMPARE(viewed.count(), 0);
    int taken = 0;
    while (taken < 2000) {
        const int step = std::min(2000 - taken, int(random.bounded(1, 90)));
        if (taken > 0 && random.bounded(5) == 0)
            run.markWithoutWholeReply(taken);
        for (int k = taken + 1; k <= taken + step; ++k)
            run.store(k, Counting(k), random.bounded(7) != 0, k % 50 == 0 ? NoSentTime : qint64(k) * 10'000);
        taken += step;
        const RunGrowth g = GrowViewedRun(viewed, run);
        QVERIFY(g.grew());
        CompareCopies(viewed, ViewedRunOf(run));
    }
    run.finish(RunStanding::Ended, 2000);
    GrowViewedRun(viewed, run);
    CompareCopies(viewed, ViewedRunOf(run));
}

void TestViewFollow::copyOfAnotherRunIsLeftAlone()
{
    Run first = BegunRun(50);
    Take(first, 1, 20);
    ViewedRun viewed = ViewedRunOf(first);
    Run shorter = BegunRun(50);
    Take(shorter, 1, 5);
    QCOMPARE(GrowViewedRun(viewed, shorter).from, -1);
    QCOMPARE(viewed.count(), 20);
}

void TestViewFollow::liveReadingsLetTheOlderHalfGo()
{
    ViewedRun live = LiveRun(333'000, 0.01965, Unit::Volt);
    for (int k = 1; k <= 6; ++k) {
        const RunGrowth g = AddLiveReading(live, Counting(k), qint64(k) * 333'000, 0.01965, Unit::Volt, 6);
        QCOMPARE(g.from, k - 1);
    }
    QCOMPARE(live.count(), 6);
    // Full: the older half goes, the copy starts anew, the newest keep their times.
    const RunGrowth g = AddLiveReading(live, Counting(7), 7 * 333'000, 0.01965, Unit::Volt, 6);
    QCOMPARE(g.from, 0);
    QCOMPARE(live.count(), 4);
    QCOMPARE(int(live.records.front().Ch1), 4);
    QCOMPARE(int(live.records.back().Ch1), 7);
    QCOMPARE(live.measuredUs.front(), qint64(4 * 333'000));
    QCOMPARE(live.whole.size(), std::size_t(4));

    const RunGrowth changed = AddLiveReading(live, Counting(8), 8 * 333'000, 0.02, Unit::Celsius100, 6);
    QVERIFY(changed.settingsChanged);
    QCOMPARE(changed.from, 0);
    QCOMPARE(live.calFactor, 0.02);
}

void TestViewFollow::followedRange_data()
{
    QTest::addColumn<std::vector<double>>("keys");
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("no record yet") << std::vector<double>{} << 0.0 << 0.0 << 0.0;
    QTest::newRow("from REC to the newest") << std::vector<double>{0.01, 0.02, 0.03} << 0.0 << 0.0 << 0.03;
    QTest::newRow("records before the trigger") << std::vector<double>{-0.02, -0.01, 0.0, 0.01} << 0.0 << -0.02
                                                << 0.01;
    QTest::newRow("the last span") << std::vector<double>{100.0, 200.0, 400.0} << 300.0 << 100.0 << 400.0;
    QTest::newRow("shorter than the span") << std::vector<double>{0.3, 0.6} << 300.0 << 0.0 << 0.6;
}

void TestViewFollow::followedRange()
{
    QFETCH(std::vector<double>, keys);
    QFETCH(double, span);
    QFETCH(double, from);
    QFETCH(double, to);
    const auto range = FollowedRange(keys, span);
    QCOMPARE(range.first, from);
    QCOMPARE(range.second, to);
}

void TestViewFollow::tracesTakeOnlyTheirNewPoints()
{
    // A trace fed in steps (gaps, a point turned into a gap afterwards) has,
    // at every coarseness, the points of a trace made whole from the same values.
    QCustomPlot plot;
    QCPGraph* grownGraph = plot.addGraph();
    QCPGraph* wholeGraph = plot.addGraph();
    QRandomGenerator random(7);
    const int n = 5000;
    std::vector<double> keys, values;
    for (int i = 0; i < n; ++i) {
        keys.push_back(i * 0.01);
        values.push_back(random.bounded(9) == 0 ? std::nan("") : double(random.bounded(256)));
    }
    TraceLevels grown;
    grown.setData(grownGraph, {}, {});
    const int pixelsTried[] = {100000, 1000, 400, 150, 60, 20, 7};
    int held = 0;
    while (held < n) {
        const int to = std::min(n, held + int(random.bounded(1, 400)));
        // Now and then the last point held turns into a gap, as a reply found incomplete.
        int from = held;
        if (held > 0 && random.bounded(4) == 0) {
            from = held - 1;
            values[std::size_t(from)] = std::nan("");
        }
        const QCPGraphDataContainer* shownBefore = grownGraph->data().data();
        grown.update(from, std::vector<double>(keys.begin() + from, keys.begin() + to),
                     std::vector<double>(values.begin() + from, values.begin() + to));
        // Grown at its end, the trace shown is the same one, added to.
        if (from == held && held > 0)
            QCOMPARE(grownGraph->data().data(), shownBefore);
        held = to;
        QCOMPARE(grown.size(), held);
        TraceLevels whole;
        whole.setData(wholeGraph, std::vector<double>(keys.begin(), keys.begin() + held),
                      std::vector<double>(values.begin(), values.begin() + held));
        for (int pixels : pixelsTried) {
            grown.show(0.0, keys[std::size_t(held - 1)], pixels);
            whole.show(0.0, keys[std::size_t(held - 1)], pixels);
            QCOMPARE(grown.bucketShown(), whole.bucketShown());
            QVERIFY2(SamePoints(PointsOf(grownGraph), PointsOf(wholeGraph)),
                     qPrintable(QStringLiteral("%1 points, bucket %2").arg(held).arg(grown.bucketShown())));
        }
    }
}

QTEST_MAIN(TestViewFollow)
#include "tst_view_follow.moc"
