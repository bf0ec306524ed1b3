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

// The readouts with times in seconds, as on a short run's axis.
QString Readout(const ViewedRun& run, int i, TimeAxis axis, QChar sep)
{
    return RecordReadout(run, i, axis, TimeFormatFor(run, axis, TimeScale::Seconds), sep);
}

QString Difference(const ViewedRun& run, TimeAxis axis, int fixed, int moving, QChar sep)
{
    return DifferenceReadout(run, AxisSeconds(run, axis), fixed, moving, TimeFormatFor(run, axis, TimeScale::Seconds),
                             sep);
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
    void timesInTheAxisUnit_data();
    void timesInTheAxisUnit();
    void statisticsNeverReadOutsideTheirRange();
    void measuredTimeAxis();
    void timesCountFromTheTrigger();
};

void TestViewValues::copiesTheFinishedRun()
{
    RunStart start;
    start.plannedCount = 12;
    start.intervalMs = 50;
    start.calFactor = 0.01965;
    start.unit = Unit::Celsius50;
    const QDateTime taken(QDate(2025, 12, 16), QTime(18, 0), Qt::LocalTime);
    start.startedMsUtc = taken.toMSecsSinceEpoch();
    Run run;
    run.begin(start, SampleRecord{0, 0, 3, 4});
    for (int k = 1; k <= 12; ++k)
        run.store(k, SampleRecord{std::uint8_t(k), std::uint8_t(2 * k), 3, 4}, k != 5 && k != 12);
    run.finish(RunStanding::Ended, 12);

    const ViewedRun viewed = ViewedRunOf(run);
    QCOMPARE(viewed.count(), 12);
    // Record 0 (the live record) is not part of the run.
    QCOMPARE(viewed.records.front().Ch1, std::uint8_t(1));
    QCOMPARE(viewed.records.back().Ch2, std::uint8_t(24));
    QCOMPARE(viewed.whole[3], true);
    QCOMPARE(viewed.whole[4], false);
    QCOMPARE(viewed.whole[11], false);
    QCOMPARE(viewed.plannedIntervalUs, std::int64_t(50000));
    QVERIFY(viewed.measuredUs.empty());
    QCOMPARE(viewed.unit, Unit::Celsius50);
    QCOMPARE(viewed.calFactor, 0.01965);
    QCOMPARE(viewed.taken, taken);

    // A run stopped early holds only what it took.
    Run stopped;
    stopped.begin(start, SampleRecord{});
    for (int k = 1; k <= 7; ++k)
        stopped.store(k, SampleRecord{}, true);
    stopped.finish(RunStanding::Stopped, 7);
    QCOMPARE(ViewedRunOf(stopped).count(), 7);
}

void TestViewValues::intervalOfTheRun_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("secondsPerRecord");
    QTest::addColumn<bool>("singleShot");
    QTest::addColumn<qint64>("intervalUs");

    QTest::newRow("10 ms") << 10 << 0 << false << qint64(10000);
    QTest::newRow("990 ms") << 990 << 0 << false << qint64(990000);
    QTest::newRow("5 s") << 0 << 5 << false << qint64(5000000);
    QTest::newRow("59 min 59 s") << 0 << 3599 << false << qint64(3599000000);
    QTest::newRow("single shot: 1 ms whatever is set") << 200 << 0 << true << qint64(1000);
}

void TestViewValues::intervalOfTheRun()
{
    QFETCH(int, ms);
    QFETCH(int, secondsPerRecord);
    QFETCH(bool, singleShot);
    QFETCH(qint64, intervalUs);

    RunStart start;
    start.kind = singleShot ? RunKind::SingleShot : RunKind::Timed;
    start.plannedCount = 3;
    start.intervalMs = ms;
    start.secondsPerRecord = secondsPerRecord;
    Run run;
    run.begin(start, SampleRecord{});
    run.store(1, SampleRecord{}, true);
    const ViewedRun viewed = ViewedRunOf(run);
    QCOMPARE(viewed.plannedIntervalUs, std::int64_t(intervalUs));
    QCOMPARE(PlannedSeconds(viewed, 0), double(intervalUs) / 1e6);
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
    QCOMPARE(NearestRecord(AxisSeconds(run, TimeAxis::Planned), seconds), record);
    QCOMPARE(NearestRecord(AxisSeconds(ViewedRun{}, TimeAxis::Planned), seconds), -1);
}

void TestViewValues::readoutTexts()
{
    ViewedRun run = EvenRun(40, 10000);
    run.records[19] = SampleRecord{22, 200, 40, 7};
    run.records[9] = SampleRecord{10, 200, 20, 7};
    run.whole[29] = false;

    QCOMPARE(Readout(run, 19, TimeAxis::Planned, QLatin1Char(',')),
             QStringLiteral("Datensatz 20   t = 0,20 s   CH1 = 0,43 V   CH2 = 3,93 V   CH3 = 0,79 V   CH4 = 0,14 V"));
    QCOMPARE(Readout(run, 29, TimeAxis::Planned, QLatin1Char('.')),
             QStringLiteral("Datensatz 30   t = 0.30 s   keine vollständige Antwort"));
    QCOMPARE(Difference(run, TimeAxis::Planned, 9, 19, QLatin1Char(',')),
             QStringLiteral("Δ zu Datensatz 10:   Δt = 0,10 s   ΔCH1 = 0,24 V (2,358 V/s)   ΔCH2 = 0,00 V (0,000 V/s)"
                            "   ΔCH3 = 0,39 V (3,930 V/s)   ΔCH4 = 0,00 V (0,000 V/s)"));
    QCOMPARE(Difference(run, TimeAxis::Planned, 9, 29, QLatin1Char(',')),
             QStringLiteral("Δ zu Datensatz 10:   Δt = 0,20 s   ΔCH1 = –   ΔCH2 = –   ΔCH3 = –   ΔCH4 = –"));

    run.unit = Unit::Celsius50;
    QCOMPARE(Readout(run, 19, TimeAxis::Planned, QLatin1Char(',')),
             QStringLiteral("Datensatz 20   t = 0,20 s   CH1 = 4,3 °C   CH2 = 39,3 °C   CH3 = 0,79 V   CH4 = 0,14 V"));

    // Times with the decimals the interval needs, whole seconds none; the
    // table shows one decimal more than a reading, in every column.
    QCOMPARE(Readout(EvenRun(3, 5000000), 2, TimeAxis::Planned, QLatin1Char(',')).left(25), QStringLiteral("Datensatz 3   t = 15 s   "));
    ChannelStats s;
    s.count = 3;
    s.minimum = 1.0;
    s.maximum = 2.5;
    s.mean = 1.66666;
    s.deviation = 0.76376;
    QCOMPARE(StatsRow(s, Unit::Volt, QLatin1Char(',')),
             (QStringList{"1,000 V", "2,500 V", "1,667 V", "0,764 V"}));
    s.deviation.reset();
    QCOMPARE(StatsRow(s, Unit::Celsius100, QLatin1Char('.')), (QStringList{"1.00 °C", "2.50 °C", "1.67 °C", "–"}));
    QCOMPARE(StatsRow(ChannelStats{}, Unit::Volt, QLatin1Char('.')), (QStringList{"–", "–", "–", "–"}));
}

void TestViewValues::timesInTheAxisUnit_data()
{
    QTest::addColumn<qint64>("intervalUs");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");

    const int s = int(TimeScale::Seconds);
    const int min = int(TimeScale::Minutes);
    const int h = int(TimeScale::Hours);
    QTest::newRow("10 ms on seconds") << qint64(10000) << false << s << 300.8 << "300,80 s";
    QTest::newRow("10 ms on minutes") << qint64(10000) << false << min << 300.8 << "5,0133 min";
    QTest::newRow("200 ms on minutes") << qint64(200000) << false << min << 300.8 << "5,013 min";
    QTest::newRow("measured on minutes") << qint64(10000) << true << min << 300.8 << "5,01333 min";
    QTest::newRow("whole seconds on hours") << qint64(1000000) << false << h << 18001.0 << "5,0003 h";
    QTest::newRow("1 ms on hours: six decimals at most") << qint64(1000) << false << h << 18001.0 << "5,000278 h";
    QTest::newRow("before the trigger") << qint64(10000) << false << min << -30.0 << "-0,5000 min";
}

void TestViewValues::timesInTheAxisUnit()
{
    QFETCH(qint64, intervalUs);
    QFETCH(bool, measured);
    QFETCH(int, scale);
    QFETCH(double, seconds);
    QFETCH(QString, text);

    const ViewedRun run = EvenRun(3, intervalUs);
    const TimeAxis axis = measured ? TimeAxis::Measured : TimeAxis::Planned;
    const TimeFormat format = TimeFormatFor(run, axis, TimeScale(scale));
    QCOMPARE(TimeText(seconds, format, QLatin1Char(',')), text);
}

void TestViewValues::statisticsNeverReadOutsideTheirRange()
{
    // A channel that stands on 128 counts (2.5152 V): minimum, maximum and
    // mean are one number and read as one.
    ViewedRun steady = EvenRun(20, 10000);
    for (SampleRecord& r : steady.records)
        r.Ch1 = 128;
    const auto stats = StatsBetween(steady, 0, 19);
    const QStringList row = StatsRow(stats[0], Unit::Volt, QLatin1Char(','));
    QCOMPARE(row.mid(0, 3), (QStringList{"2,515 V", "2,515 V", "2,515 V"}));
    QCOMPARE(StatsHeading(19, 0, stats[0].count), QStringLiteral("Datensätze 1 bis 20: N = 20 mit vollständiger Antwort"));
    steady.whole[4] = false;
    steady.whole[5] = false;
    QCOMPARE(StatsHeading(2, 9, StatsBetween(steady, 2, 9)[0].count),
             QStringLiteral("Datensätze 3 bis 10: N = 6 mit vollständiger Antwort (2 ohne)"));

    // Whatever the readings, the mean shown lies between the minimum and
    // the maximum shown, in volts and in degrees.
    quint32 seed = 7;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 24; };
    for (Unit unit : {Unit::Volt, Unit::Celsius50, Unit::Celsius100}) {
        for (int trial = 0; trial < 300; ++trial) {
            ViewedRun run = EvenRun(2 + int(next() % 6), 10000);
            run.unit = unit;
            const int base = int(next());
            for (SampleRecord& r : run.records)
                r.Ch1 = std::uint8_t(std::clamp(base + int(next() % 3) - 1, 0, 255));
            const ChannelStats one = StatsBetween(run, 0, run.count() - 1)[0];
            const QStringList cells = StatsRow(one, ChannelUnit(unit, 0), QLatin1Char('.'));
            const double shownMin = cells[0].section(' ', 0, 0).toDouble();
            const double shownMax = cells[1].section(' ', 0, 0).toDouble();
            const double shownMean = cells[2].section(' ', 0, 0).toDouble();
            QVERIFY2(shownMin <= shownMean && shownMean <= shownMax, qPrintable(cells.join(" | ")));
        }
    }
}

void TestViewValues::measuredTimeAxis()
{
    // The view takes over when each command was sent, records 1..N.
    RunStart start;
    start.plannedCount = 3;
    start.intervalMs = 10;
    Run taken;
    taken.begin(start, SampleRecord{});
    taken.store(1, SampleRecord{}, true, 10400);
    taken.store(2, SampleRecord{}, false, NoSentTime);
    taken.store(3, SampleRecord{}, true, 30020);
    taken.finish(RunStanding::Ended, 3);
    QCOMPARE(ViewedRunOf(taken).measuredUs, (std::vector<std::int64_t>{10400, NoSentTime, 30020}));

    // A 10 ms run whose commands went out a little late, record 3 (index 2)
    // in a period that sent none, and record 5's time behind record 4's as a
    // damaged journal could hold it.
    ViewedRun run = EvenRun(6, 10000);
    run.measuredUs = {10400, 20950, NoSentTime, 41200, 40000, 60100};
    run.whole[2] = false;

    QVERIFY(KeptSendTimes(run));
    QCOMPARE(MeasuredSeconds(run, 1), std::optional<double>(0.02095));
    QCOMPARE(MeasuredSeconds(run, 2), std::optional<double>());
    // Planned as before; measured never going back, the timeless record at its planned time.
    const std::vector<double> plannedAxis = AxisSeconds(run, TimeAxis::Planned);
    const std::vector<double> measuredAxis = AxisSeconds(run, TimeAxis::Measured);
    const std::vector<double> planned{0.01, 0.02, 0.03, 0.04, 0.05, 0.06};
    const std::vector<double> measured{0.0104, 0.02095, 0.03, 0.0412, 0.0412, 0.0601};
    QCOMPARE(measuredAxis.size(), measured.size());
    for (std::size_t i = 0; i < measured.size(); ++i) {
        QCOMPARE(plannedAxis[i], planned[i]);  // fuzzy for doubles
        QCOMPARE(measuredAxis[i], measured[i]);
    }
    // 0.0153 s lies past halfway between records 1 and 2 as planned, short of
    // it as measured.
    QCOMPARE(NearestRecord(plannedAxis, 0.0153), 1);
    QCOMPARE(NearestRecord(measuredAxis, 0.0153), 0);
    QCOMPARE(NearestRecord(measuredAxis, 0.0520), 5);
    QCOMPARE(NearestRecord(measuredAxis, 0.0412), 3);  // two records at one time: the first

    // The readout says which time it shows; a period without a command has none.
    QCOMPARE(Readout(run, 1, TimeAxis::Measured, QLatin1Char(',')).left(31),
             QStringLiteral("Datensatz 2   t = 0,021 s   CH1"));
    QCOMPARE(Readout(run, 1, TimeAxis::Planned, QLatin1Char(',')).left(30),
             QStringLiteral("Datensatz 2   t = 0,02 s   CH1"));
    QCOMPARE(Readout(run, 2, TimeAxis::Measured, QLatin1Char(',')),
             QStringLiteral("Datensatz 3   t = –   keine vollständige Antwort"));
    // The slope follows the time between the commands actually sent.
    run.records[0] = SampleRecord{0, 0, 0, 0};
    run.records[3] = SampleRecord{100, 0, 0, 0};
    const CursorDifference d = DifferenceBetween(run, measuredAxis, 0, 3);
    QCOMPARE(d.seconds, 0.0412 - 0.0104);  // fuzzy
    QVERIFY(d.slopes[0]);
    QCOMPARE(*d.slopes[0], 100 * run.calFactor / (0.0412 - 0.0104));

    // A run that kept no times (a single shot, a data file, an older
    // journal): measured is planned, and the axes agree.
    run.measuredUs.clear();
    QVERIFY(!KeptSendTimes(run));
    QCOMPARE(MeasuredSeconds(run, 2), std::optional<double>(PlannedSeconds(run, 2)));
    QCOMPARE(AxisSeconds(run, TimeAxis::Measured), plannedAxis);
}

// A run started on a trigger: its trigger record is t = 0 on both axes, the
// records before it lie at negative times, and the readout says so.
void TestViewValues::timesCountFromTheTrigger()
{
    RunStart start;
    start.plannedCount = 5;
    start.intervalMs = 10;
    Run taken;
    taken.begin(start, SampleRecord{});
    for (int k = 1; k <= 5; ++k)
        taken.store(k, SampleRecord{}, true, 1000 + 10000 * k);
    taken.setTrigger(RunTrigger{3, QStringLiteral("CH1 steigt über 2,50 V")});
    taken.finish(RunStanding::Ended, 5);
    const ViewedRun run = ViewedRunOf(taken);
    QCOMPARE(run.triggerRecord, 3);
    QCOMPARE(run.triggerCondition, QStringLiteral("CH1 steigt über 2,50 V"));

    const std::vector<double> expected{-0.02, -0.01, 0.0, 0.01, 0.02};
    const std::vector<double> planned = AxisSeconds(run, TimeAxis::Planned);
    const std::vector<double> measured = AxisSeconds(run, TimeAxis::Measured);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(planned[i] + 1.0, expected[i] + 1.0);  // fuzzy near zero
        QCOMPARE(measured[i] + 1.0, expected[i] + 1.0);
    }
    QCOMPARE(NearestRecord(planned, -0.012), 1);
    QCOMPARE(Readout(run, 0, TimeAxis::Planned, QLatin1Char(',')).left(31),
             QStringLiteral("Datensatz 1   t = -0,02 s   CH1"));

    // Without the trigger record's own time the measured axis falls back to planned.
    ViewedRun untimed = run;
    untimed.measuredUs[2] = NoSentTime;
    QCOMPARE(MeasuredSeconds(untimed, 4), std::optional<double>(PlannedSeconds(untimed, 4)));
}

QTEST_APPLESS_MAIN(TestViewValues)
#include "tst_view_values.moc"
