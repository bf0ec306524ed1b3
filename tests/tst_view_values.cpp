// What the run view reads off a run: the copy of the window's finished run,
// values in the readouts' units, record times, the record nearest to a time
// on the axis, and the readout texts.
#include "recording.h"
#include "run_values.h"
#include "view_texts.h"

#include <QtTest>

#include <memory>

using namespace lumetra;

namespace {

ViewedRun EvenRun(int n, std::int64_t intervalUs)
{
    ViewedRun run;
    run.plannedIntervalUs = intervalUs;
    run.records.resize(std::size_t(n));
    run.whole.assign(std::size_t(n), true);
    return run;
}

}  // namespace

class TestViewValues : public QObject {
    Q_OBJECT

private slots:
    void copiesTheFinishedRun();
    void intervalOfTheRun_data();
    void intervalOfTheRun();
    void valuesInTheReadoutsUnits();
    void nearestRecord_data();
    void nearestRecord();
    void readoutTexts();
};

void TestViewValues::copiesTheFinishedRun()
{
    auto state = std::make_unique<ModuleState>();
    state->RecordCount = 12;
    state->IntervalMs = 50;
    BeginRun(*state);
    for (int k = 0; k <= 12; ++k)
        state->Samples[std::size_t(k)] = SampleRecord{std::uint8_t(k), std::uint8_t(2 * k), 3, 4};
    state->WithoutWholeReply.set(5);
    state->WithoutWholeReply.set(12);
    state->StartTime = 20438.75;  // days since 1970 on the local clock: 16.12.2025 18:00

    const ViewedRun run = ViewedRunFromState(*state, Unit::Celsius50, StoredRunKind::Timed);
    QCOMPARE(run.count(), 12);
    // Record 0 (the live record) is not part of the run.
    QCOMPARE(run.records.front().Ch1, std::uint8_t(1));
    QCOMPARE(run.records.back().Ch2, std::uint8_t(24));
    QCOMPARE(run.whole[3], true);
    QCOMPARE(run.whole[4], false);
    QCOMPARE(run.whole[11], false);
    QCOMPARE(run.plannedIntervalUs, std::int64_t(50000));
    QVERIFY(run.measuredUs.empty());
    QCOMPARE(run.unit, Unit::Celsius50);
    QCOMPARE(run.calFactor, 0.01965);
    QCOMPARE(run.taken, QDateTime(QDate(2025, 12, 16), QTime(18, 0), Qt::LocalTime));

    // A run stopped early holds only what it took.
    state->RunLength = 7;
    QCOMPARE(ViewedRunFromState(*state, Unit::Volt, StoredRunKind::Timed).count(), 7);
}

void TestViewValues::intervalOfTheRun_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("sec");
    QTest::addColumn<int>("min");
    QTest::addColumn<bool>("singleShot");
    QTest::addColumn<qint64>("intervalUs");

    QTest::newRow("10 ms") << 10 << 0 << 0 << false << qint64(10000);
    QTest::newRow("990 ms, seconds ignored") << 990 << 5 << 0 << false << qint64(990000);
    QTest::newRow("5 s") << 0 << 5 << 0 << false << qint64(5000000);
    QTest::newRow("59 min 59 s") << 0 << 59 << 59 << false << qint64(3599000000);
    QTest::newRow("single shot: 1 ms whatever is set") << 0 << 5 << 0 << true << qint64(1000);
}

void TestViewValues::intervalOfTheRun()
{
    QFETCH(int, ms);
    QFETCH(int, sec);
    QFETCH(int, min);
    QFETCH(bool, singleShot);
    QFETCH(qint64, intervalUs);

    auto state = std::make_unique<ModuleState>();
    state->IntervalMs = ms;
    state->IntervalSec = sec;
    state->IntervalMin = min;
    BeginRun(*state);
    // Changing the interval after the run does not change the run's.
    state->IntervalMs = 200;
    const ViewedRun run =
        ViewedRunFromState(*state, Unit::Volt, singleShot ? StoredRunKind::SingleShot : StoredRunKind::Timed);
    QCOMPARE(run.plannedIntervalUs, std::int64_t(intervalUs));
    QCOMPARE(PlannedSeconds(run, 0), double(intervalUs) / 1e6);
}

void TestViewValues::valuesInTheReadoutsUnits()
{
    ViewedRun run = EvenRun(1, 10000);
    run.records[0] = SampleRecord{255, 128, 255, 0};
    run.unit = Unit::Celsius100;
    // Channels 1 and 2 on the temperature scale, 3 and 4 in volts.
    QCOMPARE(ChannelValue(run, 0, 0), 255 * 0.01965 * 20.0);
    QCOMPARE(ChannelValue(run, 0, 1), 128 * 0.01965 * 20.0);
    QCOMPARE(ChannelValue(run, 0, 2), 255 * 0.01965);
    QCOMPARE(ChannelValue(run, 0, 3), 0.0);
    QCOMPARE(ChannelUnit(Unit::Celsius100, 1), Unit::Celsius100);
    QCOMPARE(ChannelUnit(Unit::Celsius100, 2), Unit::Volt);
    QCOMPARE(FullScale(run, 0), 255 * 0.01965 * 20.0);
    QCOMPARE(FullScale(run, 3), 255 * 0.01965);
}

void TestViewValues::nearestRecord_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("record");  // 0-based; record 1 lies at 0.2 s

    QTest::newRow("before the first record") << -3.0 << 0;
    QTest::newRow("REC itself") << 0.0 << 0;
    QTest::newRow("on record 1") << 0.2 << 0;
    QTest::newRow("just short of halfway") << 0.299 << 0;
    QTest::newRow("halfway: the later one") << 0.3 << 1;
    QTest::newRow("on record 150") << 30.0 << 149;
    QTest::newRow("near the last") << 59.95 << 299;
    QTest::newRow("past the end") << 500.0 << 299;
    QTest::newRow("not a number") << qQNaN() << 0;
}

void TestViewValues::nearestRecord()
{
    QFETCH(double, seconds);
    QFETCH(int, record);
    const ViewedRun run = EvenRun(300, 200000);
    QCOMPARE(NearestRecord(run, seconds), record);
    QCOMPARE(NearestRecord(ViewedRun{}, seconds), -1);
}

void TestViewValues::readoutTexts()
{
    ViewedRun run = EvenRun(40, 10000);
    run.records[19] = SampleRecord{22, 200, 40, 7};
    run.records[9] = SampleRecord{10, 200, 20, 7};
    run.whole[29] = false;

    QCOMPARE(RecordReadout(run, 19, QLatin1Char(',')),
             QStringLiteral("Datensatz 20   t = 0,20 s   CH1 = 0,43 V   CH2 = 3,93 V   CH3 = 0,79 V   CH4 = 0,14 V"));
    QCOMPARE(RecordReadout(run, 29, QLatin1Char('.')),
             QStringLiteral("Datensatz 30   t = 0.30 s   keine vollständige Antwort"));
    QCOMPARE(DifferenceReadout(run, 9, 19, QLatin1Char(',')),
             QStringLiteral("Δ zu Datensatz 10:   Δt = 0,10 s   ΔCH1 = 0,24 V (2,358 V/s)   ΔCH2 = 0,00 V (0,000 V/s)"
                            "   ΔCH3 = 0,39 V (3,930 V/s)   ΔCH4 = 0,00 V (0,000 V/s)"));
    QCOMPARE(DifferenceReadout(run, 9, 29, QLatin1Char(',')),
             QStringLiteral("Δ zu Datensatz 10:   Δt = 0,20 s   ΔCH1 = –   ΔCH2 = –   ΔCH3 = –   ΔCH4 = –"));

    run.unit = Unit::Celsius50;
    QCOMPARE(RecordReadout(run, 19, QLatin1Char(',')),
             QStringLiteral("Datensatz 20   t = 0,20 s   CH1 = 4,3 °C   CH2 = 39,3 °C   CH3 = 0,79 V   CH4 = 0,14 V"));

    // Times with the decimals the interval needs, whole seconds none; the table shows one more decimal for mean and deviation.
    QCOMPARE(RecordReadout(EvenRun(3, 5000000), 2, QLatin1Char(',')).left(25), QStringLiteral("Datensatz 3   t = 15 s   "));
    ChannelStats s;
    s.count = 3;
    s.minimum = 1.0;
    s.maximum = 2.5;
    s.mean = 1.66666;
    s.deviation = 0.76376;
    QCOMPARE(StatsRow(s, Unit::Volt, QLatin1Char(',')),
             (QStringList{"1,00 V", "2,50 V", "1,667 V", "0,764 V"}));
    s.deviation.reset();
    QCOMPARE(StatsRow(s, Unit::Celsius100, QLatin1Char('.')), (QStringList{"1.0 °C", "2.5 °C", "1.67 °C", "–"}));
    QCOMPARE(StatsRow(ChannelStats{}, Unit::Volt, QLatin1Char('.')), (QStringList{"–", "–", "–", "–"}));
}

QTEST_APPLESS_MAIN(TestViewValues)
#include "tst_view_values.moc"
