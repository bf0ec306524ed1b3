// Ticks of the run view's time axis: the scale, the step and the labels a
// person would choose for short, long and zoomed spans.
#include "time_ticks.h"

#include <QtTest>

#include <cmath>

using namespace lumetra;

// Lets QVariant carry the scale, which addColumn and QFETCH below rely on. It has to stand outside
// any namespace, with the qualified name, and before the first use.
Q_DECLARE_METATYPE(lumetra::TimeScale)

class TestViewTicks : public QObject {
    Q_OBJECT

private slots:
    void chosenTicks_data();
    void chosenTicks();
    void everySpanGivesFewReadableTicks();
};

void TestViewTicks::chosenTicks_data()
{
    // The range and the step are in seconds whatever unit the labels use: a step of 60.0 on the
    // minutes scale is labelled 0, 1, 2.
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<TimeScale>("scale");
    QTest::addColumn<double>("stepSeconds");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("title");

    const QString s = QStringLiteral("Zeit [s]");
    const QString min = QStringLiteral("Zeit [min]");
    const QString h = QStringLiteral("Zeit [h]");
    // The labels share one number of decimals, taken from what the step needs: one for 0.2, so the
    // ends read 0,0 and 1,0.
    QTest::newRow("single shot, 1 s") << 0.0 << 1.0 << 8 << QChar(',') << TimeScale::Seconds << 0.2
                                      << QStringList{"0,0", "0,2", "0,4", "0,6", "0,8", "1,0"} << s;
    QTest::newRow("start values, 60 s") << 0.0 << 60.0 << 8 << QChar(',') << TimeScale::Seconds << 10.0
                                        << QStringList{"0", "10", "20", "30", "40", "50", "60"} << s;
    QTest::newRow("point separator") << 0.0 << 3.0 << 8 << QChar('.') << TimeScale::Seconds << 0.5
                                     << QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0"} << s;
    // Neither end has to be a tick. The first is the first multiple of 0.01 inside the range,
    // 1.24, not 1.234 itself.
    QTest::newRow("zoomed to 66 ms") << 1.234 << 1.3 << 8 << QChar(',') << TimeScale::Seconds << 0.01
                                     << QStringList{"1,24", "1,25", "1,26", "1,27", "1,28", "1,29", "1,30"} << s;
    // The run ends at 320 s but the last tick is at 300 s, the last whole minute within it.
    QTest::newRow("32000 x 10 ms: minutes") << 0.0 << 320.0 << 8 << QChar(',') << TimeScale::Minutes << 60.0
                                            << QStringList{"0", "1", "2", "3", "4", "5"} << min;
    QTest::newRow("32000 x 20 ms") << 0.0 << 640.0 << 8 << QChar(',') << TimeScale::Minutes << 120.0
                                   << QStringList{"0", "2", "4", "6", "8", "10"} << min;
    QTest::newRow("one hour") << 0.0 << 3600.0 << 8 << QChar(',') << TimeScale::Minutes << 600.0
                              << QStringList{"0", "10", "20", "30", "40", "50", "60"} << min;
    // Ten ticks are allowed here. Steps of 10 minutes would give 13, while quarter hours give 9.
    QTest::newRow("two hours: quarter hours") << 0.0 << 7200.0 << 10 << QChar(',') << TimeScale::Minutes << 900.0
                                              << QStringList{"0", "15", "30", "45", "60", "75", "90", "105", "120"}
                                              << min;
    QTest::newRow("half a day") << 0.0 << 43200.0 << 8 << QChar(',') << TimeScale::Hours << 7200.0
                                << QStringList{"0", "2", "4", "6", "8", "10", "12"} << h;
    QTest::newRow("three days: 12 hours") << 0.0 << 259200.0 << 8 << QChar(',') << TimeScale::Hours << 43200.0
                                          << QStringList{"0", "12", "24", "36", "48", "60", "72"} << h;
    // The longest run, about 31991 hours. Steps of 5000 hours end at 30000 and give 7 ticks.
    QTest::newRow("32000 x 59:59") << 0.0 << 32000.0 * 3599 << 8 << QChar(',') << TimeScale::Hours
                                   << 5000.0 * 3600
                                   << QStringList{"0", "5000", "10000", "15000", "20000", "25000", "30000"} << h;
    // Both ends fall on a tick and both count, which uses up the limit of 4 exactly.
    QTest::newRow("zoomed into a long run") << 100.0 << 130.0 << 4 << QChar(',') << TimeScale::Seconds << 10.0
                                            << QStringList{"100", "110", "120", "130"} << s;
    // Where 2 gives too many ticks and 5 too few, 2.5 (or 3 minutes) steps between.
    QTest::newRow("19 s: steps of 2.5") << 0.0 << 19.0 << 8 << QChar(',') << TimeScale::Seconds << 2.5
                                        << QStringList{"0,0", "2,5", "5,0", "7,5", "10,0", "12,5", "15,0", "17,5"} << s;
    QTest::newRow("20 min: steps of 3") << 0.0 << 1200.0 << 8 << QChar(',') << TimeScale::Minutes << 180.0
                                        << QStringList{"0", "3", "6", "9", "12", "15", "18"} << min;
    // Records before a trigger lie at negative times.
    QTest::newRow("before the trigger") << -20.0 << 40.0 << 8 << QChar(',') << TimeScale::Seconds << 10.0
                                        << QStringList{"-20", "-10", "0", "10", "20", "30", "40"} << s;
    // The fault's case: a 3 s run once showed only "0" and "2".
    QTest::newRow("3 s at the view's 8") << 0.0 << 3.0 << 8 << QChar(',') << TimeScale::Seconds << 0.5
                                         << QStringList{"0,0", "0,5", "1,0", "1,5", "2,0", "2,5", "3,0"} << s;
}

void TestViewTicks::chosenTicks()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, maxTicks);
    QFETCH(QChar, sep);
    QFETCH(TimeScale, scale);
    QFETCH(double, stepSeconds);
    QFETCH(QStringList, labels);
    QFETCH(QString, title);

    const TimeTicks t = ChooseTimeTicks(from, to, maxTicks, sep);
    QCOMPARE(t.scale, scale);
    // QCOMPARE allows doubles a tiny relative difference, so a step that was calculated need not
    // match to the last bit.
    QCOMPARE(t.stepSeconds, stepSeconds);
    QCOMPARE(t.labels, labels);
    QCOMPARE(t.axisTitle, title);
    // The labels are already known to match, so this makes sure that each one has a position.
    QCOMPARE(int(t.seconds.size()), int(labels.size()));
}

void TestViewTicks::everySpanGivesFewReadableTicks()
{
    // From 2 ms to 32000 records of almost an hour, in small factors, at
    // several offsets: never more ticks than asked, never fewer than half.
    for (double span = 0.002; span < 2e8; span *= 1.37) {
        // The offsets grow with the span: a range from zero, one starting after it, one with zero
        // inside, and one well away from zero, where labels need more digits to differ.
        for (double from : {0.0, span * 0.31, -span * 0.07, span * 2.9}) {
            for (int maxTicks : {3, 4, 8, 20}) {
                TimeTicks t = ChooseTimeTicks(from, from + span, maxTicks, QLatin1Char('.'));
                // Put together before the checks, because the one for duplicates changes the list
                // of labels.
                const QString where = QStringLiteral("span %1 from %2, at most %3: %4")
                                          .arg(span)
                                          .arg(from)
                                          .arg(maxTicks)
                                          .arg(t.labels.join(QLatin1Char(' ')));
                const int n = int(t.seconds.size());
                // The half is a whole-number division: with at most 3 ticks a single one is
                // enough, with 20 at least 10 are needed.
                QVERIFY2(n >= maxTicks / 2 && n <= maxTicks, qPrintable(where));
                QCOMPARE(int(t.labels.size()), int(t.seconds.size()));
                // Returns how many labels it took out. Two equal ones would mean too few decimals
                // for the step. Since it alters the list, the sizes have to be compared before it.
                QVERIFY2(t.labels.removeDuplicates() == 0, qPrintable(where));
                for (std::size_t i = 0; i < t.seconds.size(); ++i) {
                    // The tolerance is relative to the span, as a fixed one could not suit both 2
                    // ms and several years. It lets a tick on the very edge be off by rounding.
                    QVERIFY2(t.seconds[i] >= from - 1e-9 * span && t.seconds[i] <= from + span * (1 + 1e-9),
                             qPrintable(where));
                    // Every tick a whole number of steps from zero.
                    const double steps = t.seconds[i] / t.stepSeconds;
                    // The quotient is seldom exact in doubles: 0.6 / 0.2 comes out just below 3.
                    // Hence the distance to the nearest whole number, not a remainder, which would
                    // be almost a full step there.
                    QVERIFY2(std::abs(steps - std::round(steps)) < 1e-6, qPrintable(where));
                }
            }
        }
    }
}

// The tests only call a function with plain values, so no application object is needed.
QTEST_APPLESS_MAIN(TestViewTicks)
#include "tst_view_ticks.moc"
