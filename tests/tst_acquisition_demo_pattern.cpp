/*
 * Checks the demo pattern that FillDemoPattern() writes into the sample records: four sine waves
 * in records 0 to 500, a constant 111 up to record 2000, and nothing after that. Each test takes a
 * fresh state whose records were all set to a marker beforehand, so a record left alone can be
 * told from a written one. The waves are checked by their extremes, by a second computation in
 * double arithmetic and by a few values worked out by hand.
 */
#include "demo_pattern.h"
#include "module_state.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace lumetra;

namespace {

// It must differ from the fill value 111, or untouched records beyond 2000 would look like filled
// ones.
constexpr std::uint8_t Marker = 42;

// Marks every record before filling, so the tests see exactly which ones FillDemoPattern() wrote.
// The caller owns the state, and no test sees another's changes.
std::unique_ptr<ModuleState> FilledState()
{
    auto state = std::make_unique<ModuleState>();
    for (SampleRecord& r : state->Samples)
        r = SampleRecord{Marker, Marker, Marker, Marker};
    FillDemoPattern(*state);
    return state;
}

// Channels count from 1; any number other than 1 to 3 reads Ch4.
int Field(const SampleRecord& r, int channel)
{
    switch (channel) {
    case 1: return r.Ch1;
    case 2: return r.Ch2;
    case 3: return r.Ch3;
    default: return r.Ch4;
    }
}

// The pattern in plain double arithmetic with the exact angle per record:
// sin(2 * 3.1415 * (i / 125 + shift)) or, for channel 1, sin(a + 5).
double Reference(int i, int channel)
{
    // One wave takes 125 records, so records 0 to 500 hold four full turns.
    const double turns = i / 125.0;
    // The short value of pi matters. Over the 50 turns added for channel 2 it shifts the angle by
    // about 0.009, which moves the value by almost 0.2 and can change the rounded result.
    const double twoPi = 2.0 * 3.1415;
    switch (channel) {
    case 1: return std::sin(turns * twoPi + 5.0) * 100.0 + 127.0;
    case 2: return std::sin((turns + 50.0) * twoPi) * 20.0 + 127.0;
    case 3: return std::sin((turns + 15.0) * twoPi) * 50.0 + 127.0;
    default: return std::sin(turns * twoPi) * 120.0 + 127.0;
    }
}

}  // namespace

class TestDemoPattern : public QObject {
    Q_OBJECT

private slots:
    void firstRecord();
    void fillAfterPatternAndNothingBeyond();
    void channelRanges_data();
    void channelRanges();
    void matchesIndependentComputation();
    void spotValues_data();
    void spotValues();
};

void TestDemoPattern::firstRecord()
{
    auto state = FilledState();
    const SampleRecord& r = state->Samples[0];
    QCOMPARE(int(r.Ch1), 31);  // sin(5) * 100 + 127 = 31.1
    QCOMPARE(int(r.Ch2), 127);
    QCOMPARE(int(r.Ch3), 127);
    QCOMPARE(int(r.Ch4), 127);
}

void TestDemoPattern::fillAfterPatternAndNothingBeyond()
{
    auto state = FilledState();
    for (int i = 501; i <= 2000; ++i) {
        const SampleRecord& r = state->Samples[i];
        QVERIFY2(r.Ch1 == 111 && r.Ch2 == 111 && r.Ch3 == 111 && r.Ch4 == 111, qPrintable(QString::number(i)));
    }
    // 2001 is the first record past the fill. MaxRecordCount itself is used as an index, so the
    // array must have one record more than that.
    for (int i : {2001, 2002, MaxRecordCount}) {
        const SampleRecord& r = state->Samples[i];
        QVERIFY2(r.Ch1 == Marker && r.Ch2 == Marker && r.Ch3 == Marker && r.Ch4 == Marker,
                 qPrintable(QString::number(i)));
    }
    // The pattern overwrites the fill: record 1 is not 111 everywhere.
    QVERIFY(state->Samples[1].Ch4 != 111);
}

void TestDemoPattern::channelRanges_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // The limits are 127 plus and minus the amplitude: 100 gives 27 and 227, 20 gives 107 and 147.
    QTest::newRow("Ch1") << 1 << 27 << 227;
    QTest::newRow("Ch2") << 2 << 107 << 147;
    QTest::newRow("Ch3") << 3 << 77 << 177;
    QTest::newRow("Ch4") << 4 << 7 << 247;
}

void TestDemoPattern::channelRanges()
{
    QFETCH(int, channel);
    QFETCH(int, low);
    QFETCH(int, high);
    auto state = FilledState();
    // Both start at the opposite end of the byte range, so the first record replaces them.
    int lowest = 255;
    int highest = 0;
    for (int i = 0; i <= 500; ++i) {
        lowest = std::min(lowest, Field(state->Samples[i], channel));
        highest = std::max(highest, Field(state->Samples[i], channel));
    }
    // Equality, not just a bound: the wave must reach its extremes as well as stay within them.
    QCOMPARE(lowest, low);
    QCOMPARE(highest, high);
}

void TestDemoPattern::matchesIndependentComputation()
{
    auto state = FilledState();
    int compared = 0;
    for (int i = 0; i <= 500; ++i) {
        for (int channel = 1; channel <= 4; ++channel) {
            const double value = Reference(i, channel);
            // Values this close to a half depend on the precision used.
            if (std::abs(value - std::floor(value) - 0.5) < 1e-6)
                continue;
            // Counts the values really compared, so that skipping near-halves cannot quietly empty
            // the test.
            ++compared;
            const int expected = int(std::lround(value));
            QVERIFY2(Field(state->Samples[i], channel) == expected,
                     qPrintable(QStringLiteral("record %1 Ch%2: %3, expected %4")
                                    .arg(i)
                                    .arg(channel)
                                    .arg(Field(state->Samples[i], channel))
                                    .arg(expected)));
        }
    }
    // There are 4 * 501 = 2004 values and more than 1996 must be compared, so at most seven may be
    // skipped.
    QVERIFY(compared > 4 * 501 - 8);
}

void TestDemoPattern::spotValues_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<QList<int>>("channels");  // Ch1..Ch4

    // Worked out separately from the formulas; several lie close to a half
    // (record 162 Ch1 181.5007, 363 Ch3 98.5001, 427 Ch4 187.5004).
    QTest::newRow("31, Ch4 top") << 31 << QList<int>{154, 147, 177, 247};
    // Record 94 is 0.752 of a turn, close to the low point: channel 4 gives 127 - 119.99, rounded
    // to 7.
    QTest::newRow("94, bottoms") << 94 << QList<int>{97, 107, 77, 7};
    QTest::newRow("162") << 162 << QList<int>{182, 146, 175, 242};
    QTest::newRow("363") << 363 << QList<int>{32, 115, 99, 59};
    QTest::newRow("427") << 427 << QList<int>{224, 137, 152, 188};
    // Record 500 ends the fourth turn, so it repeats record 0.
    QTest::newRow("500, last") << 500 << QList<int>{31, 127, 127, 127};
}

void TestDemoPattern::spotValues()
{
    QFETCH(int, record);
    QFETCH(QList<int>, channels);
    auto state = FilledState();
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(Field(state->Samples[record], channel), channels[channel - 1]);
}

QTEST_GUILESS_MAIN(TestDemoPattern)
#include "tst_acquisition_demo_pattern.moc"
