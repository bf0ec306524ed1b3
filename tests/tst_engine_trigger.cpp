/*
 * Tests the parts of the trigger one by one and then joined, with no engine or thread. PlaceLevel
 * turns a level in volts or degrees into a half step between two sample codes, TriggerDetector
 * watches codes against that half step, and PreTriggerRing holds the samples that came before the
 * firing one. Capture joins detector and ring into a whole run. The remaining tests cover the
 * arithmetic of times and delays counted from the trigger, and the German texts that refuse or
 * describe a setting.
 */
#include "pre_trigger_ring.h"
#include "trigger_detector.h"
#include "trigger_level.h"
#include "trigger_setting.h"
#include "trigger_timeline.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using namespace lumetra;

// The macro has to stand at global scope and ahead of the first addColumn or QFETCH that uses the
// type.
Q_DECLARE_METATYPE(lumetra::Unit)
Q_DECLARE_METATYPE(lumetra::TriggerCondition)
Q_DECLARE_METATYPE(lumetra::TriggerSetting)

namespace {

constexpr auto Rises = TriggerCondition::RisesAbove;
constexpr auto Falls = TriggerCondition::FallsBelow;
// Volts per code: code 255 shows 255 x 0.01965 = 5.01075 V, the full scale that many rows below
// lean on.
constexpr double DefaultFactor = 0.01965;

// Every index at which the detector fires over `codes`.
QList<qint64> FiringIndices(TriggerDetector& detector, const std::vector<int>& codes)
{
    QList<qint64> fired;
    for (int code : codes) {
        // The condition asks whether feed() returned an index, not whether the index is nonzero.
        // Indices count from the detector's construction or last reset, not from the start of this
        // list. Codes must lie in 0 to 255, or the cast would wrap them.
        if (const auto index = detector.feed(static_cast<std::uint8_t>(code)))
            fired.append(*index);
    }
    return fired;
}

// A slow ramp (one code every eight samples) with noise of a step either way
// in every stretch of it, upwards from 0 or downwards from 255.
std::vector<int> NoisyRamp(TriggerCondition direction)
{
    // The offsets hold each code's neighbours on both sides, so the ramp crosses a level several
    // times. Around 127.5 the eight samples at ramp value 127 read 128, 126, 127, 126, 128, 127,
    // 128, 126.
    constexpr int noise[] = {+1, -1, 0, -1, +1, 0, +1, -1};
    constexpr int samplesPerStep = 8;
    std::vector<int> codes;
    for (int i = 0; i < samplesPerStep * 256; ++i) {
        const int ramp = direction == Rises ? i / samplesPerStep : 255 - i / samplesPerStep;
        // Without the clamp the ends would reach -1 and 256, which wrap to 255 and 0 as 8-bit
        // codes and would look like a jump across any level.
        codes.push_back(std::clamp(ramp + noise[i % samplesPerStep], 0, 255));
    }
    return codes;
}

// Builds a sample that can be recognised by its number: n = 13 gives Ch1 13, Ch4 242, a whole
// reply and a send time of 130000 us. Every third sample has the flag false, so a flag or time
// that ends up with the wrong record is noticed.
KeptSample Numbered(int n)
{
    KeptSample sample;
    sample.record.Ch1 = static_cast<std::uint8_t>(n);
    sample.record.Ch4 = static_cast<std::uint8_t>(255 - n);
    sample.wholeReply = n % 3 != 0;
    sample.sentUs = 10000 * static_cast<qint64>(n);
    return sample;
}

// What the line thread does while armed, reduced to the trigger's parts:
// each sample either fires or goes into the ring; at the trigger the run is
// the ring, oldest first, then the firing sample and those after it.
struct TriggeredCapture {
    std::vector<int> runCodes;  // Ch1 of the run's records 1, 2, ...
    int kept = 0;
    int missing = 0;
    // Stays -1 when no sample fired; index 0 is a valid position and could not mean that.
    qint64 firedAt = -1;
};

// The recordCount covers the whole run, pre-trigger records included: with 10 kept and 100 asked
// for, the firing sample and the 89 after it fill the rest. If nothing fires, the run stays empty
// and firedAt stays -1.
TriggeredCapture Capture(const std::vector<int>& codes, int preTrigger, RawLevel level, int recordCount)
{
    TriggerDetector detector(Rises, level, DefaultHysteresisSteps);
    PreTriggerRing ring(preTrigger);
    TriggeredCapture capture;
    // Declared outside the loops because the second one goes on from the index where the first one
    // broke off, which is the firing sample itself.
    std::size_t i = 0;
    for (; i < codes.size(); ++i) {
        KeptSample sample;
        sample.record.Ch1 = static_cast<std::uint8_t>(codes[i]);
        // The detector sees the sample before the ring does. Pushing first would put the firing
        // sample among the pre-trigger records and then a second time into the run.
        if (const auto fired = detector.feed(sample.record.Ch1)) {
            capture.firedAt = *fired;
            break;
        }
        ring.push(sample);
    }
    if (capture.firedAt < 0)
        return capture;
    capture.kept = ring.size();
    capture.missing = ring.missing();
    for (const KeptSample& sample : ring.oldestFirst())
        capture.runCodes.push_back(sample.record.Ch1);
    // Stops at recordCount or when the codes run out, so a short input gives a shorter run.
    for (; i < codes.size() && static_cast<int>(capture.runCodes.size()) < recordCount; ++i)
        capture.runCodes.push_back(codes[i]);
    return capture;
}

// Hysteresis, pre-trigger and delay keep the defaults of TriggerSetting; tests that need other
// values set them on the result.
TriggerSetting On(int channel, TriggerCondition condition, double level)
{
    TriggerSetting setting;
    setting.on = true;
    setting.channel = channel;
    setting.condition = condition;
    setting.level = level;
    return setting;
}

}  // namespace

class TestEngineTrigger : public QObject {
    Q_OBJECT

private slots:
    // The level lands on the half step between the last code whose shown
    // value is not beyond it and the first that is; a level equal to a
    // code's value leaves that code on the near side, whatever the last bit
    // of code x factor says.
    void levelOnTheCodes_data()
    {
        QTest::addColumn<TriggerCondition>("condition");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("factor");
        QTest::addColumn<Unit>("unit");
        // The last code below the half step: a rising trigger fires at codes greater than this
        // one, a falling trigger at this code and those under it.
        QTest::addColumn<int>("codeBelow");

        // 0.02 V per code: code 125 is 2.50 V, 25.0 °C, 50.0 °C.
        QTest::newRow("V rises, on code 125") << Rises << 2.50 << 0.02 << Unit::Volt << 125;
        // A falling trigger needs a value under 2.50 V, and code 125 shows exactly that, so the
        // half step moves down to 124.5. Rising on the same level keeps code 125 below it, at
        // 125.5.
        QTest::newRow("V falls, on code 125") << Falls << 2.50 << 0.02 << Unit::Volt << 124;
        QTest::newRow("V rises, between 125 and 126") << Rises << 2.51 << 0.02 << Unit::Volt << 125;
        QTest::newRow("V falls, between 125 and 126") << Falls << 2.51 << 0.02 << Unit::Volt << 125;
        QTest::newRow("V rises, just over code 125") << Rises << 2.5001 << 0.02 << Unit::Volt << 125;
        QTest::newRow("V falls, just under code 126") << Falls << 2.5199 << 0.02 << Unit::Volt << 125;
        // 35 x 0.02 is 0.7000000000000001: still the level 0,70 itself.
        QTest::newRow("V rises, on code 35 computed a bit high") << Rises << 0.70 << 0.02 << Unit::Volt << 35;
        // Code 127 shows 2.49555 V and code 128 shows 2.5152 V, so both directions share the half
        // step 127.5.
        QTest::newRow("V rises, 2,50 at the default factor") << Rises << 2.50 << DefaultFactor << Unit::Volt << 127;
        QTest::newRow("V falls, 2,50 at the default factor") << Falls << 2.50 << DefaultFactor << Unit::Volt << 127;
        QTest::newRow("V rises, on code 3 at the default factor") << Rises << 0.05895 << DefaultFactor << Unit::Volt
                                                                  << 3;
        // The ends: every code above (-1) or every code below (255).
        QTest::newRow("V rises, below 0") << Rises << -0.5 << 0.02 << Unit::Volt << -1;
        // With -1 no code is low enough for a falling trigger, while the rising row above has
        // every code beyond its level.
        QTest::newRow("V falls, below 0") << Falls << -0.5 << 0.02 << Unit::Volt << -1;
        QTest::newRow("V rises, on code 0") << Rises << 0.0 << 0.02 << Unit::Volt << 0;
        QTest::newRow("V falls, on code 0") << Falls << 0.0 << 0.02 << Unit::Volt << -1;
        // 255 x 0.02 is 5.1000000000000005: nothing is above 5,10.
        QTest::newRow("V rises, on code 255") << Rises << 5.10 << 0.02 << Unit::Volt << 255;
        QTest::newRow("V falls, on code 255") << Falls << 5.10 << 0.02 << Unit::Volt << 254;
        QTest::newRow("V rises, above 255") << Rises << 6.0 << 0.02 << Unit::Volt << 255;
        QTest::newRow("V falls, above 255") << Falls << 6.0 << 0.02 << Unit::Volt << 255;
        // The 50 °C scale shows code x factor x 10, so code 125 is 25.0; the 100 °C scale further
        // down doubles that to 50.0.
        QTest::newRow("50 °C rises, on code 125") << Rises << 25.0 << 0.02 << Unit::Celsius50 << 125;
        QTest::newRow("50 °C falls, on code 125") << Falls << 25.0 << 0.02 << Unit::Celsius50 << 124;
        QTest::newRow("50 °C rises, between 125 and 126") << Rises << 25.1 << 0.02 << Unit::Celsius50 << 125;
        // 9 x 0.02 x 10 is 1.7999999999999998: still the level 1,8 itself.
        QTest::newRow("50 °C falls, on code 9 computed a bit low") << Falls << 1.8 << 0.02 << Unit::Celsius50 << 8;
        QTest::newRow("50 °C rises, above 255") << Rises << 51.1 << 0.02 << Unit::Celsius50 << 255;
        QTest::newRow("100 °C rises, on code 125") << Rises << 50.0 << 0.02 << Unit::Celsius100 << 125;
        QTest::newRow("100 °C falls, between 125 and 126") << Falls << 50.1 << 0.02 << Unit::Celsius100 << 125;
        QTest::newRow("100 °C falls, below 0") << Falls << -1.0 << 0.02 << Unit::Celsius100 << -1;
        QTest::newRow("factor 0 rises: never") << Rises << 1.0 << 0.0 << Unit::Volt << 255;
        // The codes would show 0 down to -5.1, all under 1.0, yet the expected place is -1, where
        // no code fires. The factor's sign decides here, not the comparison of values.
        QTest::newRow("factor below 0 falls: never") << Falls << 1.0 << -0.02 << Unit::Volt << -1;
    }
    void levelOnTheCodes()
    {
        QFETCH(TriggerCondition, condition);
        QFETCH(double, level);
        QFETCH(double, factor);
        QFETCH(Unit, unit);
        QFETCH(int, codeBelow);

        const RawLevel placed = PlaceLevel(condition, level, factor, unit);
        QCOMPARE(placed.codeBelow, codeBelow);
        QCOMPARE(placed.halfStep(), codeBelow + 0.5);
    }

    // Over a sweep of levels, a code fires exactly when its shown value (as
    // the readouts compute it) is beyond the level: the half step and the
    // readouts never disagree, in any unit or at any factor.
    void firingCodesAgreeWithTheReadouts_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<Unit>("unit");
        QTest::newRow("V, default factor") << DefaultFactor << Unit::Volt;
        QTest::newRow("V, trimmed factor") << 0.02465 << Unit::Volt;
        QTest::newRow("50 °C, default factor") << DefaultFactor << Unit::Celsius50;
        QTest::newRow("100 °C, low factor") << 0.01465 << Unit::Celsius100;
    }
    void firingCodesAgreeWithTheReadouts()
    {
        QFETCH(double, factor);
        QFETCH(Unit, unit);

        const double fullScale = ShownValue(HighestCode, factor, unit);
        // The sweep starts 5 % under zero and ends 5 % over full scale, so levels that every code
        // or no code is beyond are included. A step of 1/997 of full scale puts about four levels
        // between neighbouring codes.
        for (double level = -0.05 * fullScale; level < 1.05 * fullScale; level += fullScale / 997) {
            for (TriggerCondition condition : {Rises, Falls}) {
                const RawLevel placed = PlaceLevel(condition, level, factor, unit);
                for (int code = LowestCode; code <= HighestCode; ++code) {
                    const double value = ShownValue(code, factor, unit);
                    // Near a tie the plain comparison below would hang on the last bit of a
                    // double. The margin is tiny beside one code, which is at least 0.01965 in
                    // these units.
                    if (std::fabs(value - level) < 1e-6)
                        continue;  // a tie, which levelOnTheCodes settles
                    const bool beyond = condition == Rises ? value > level : value < level;
                    // The message names level and code because one data row runs through several
                    // hundred thousand combinations.
                    QVERIFY2(FiresAt(code, condition, placed) == beyond,
                             qPrintable(QStringLiteral("level %1, code %2").arg(level).arg(code)));
                }
            }
        }
    }

    // A slow ramp with a step of noise either way crosses the level several
    // times; with the default hysteresis it fires once, at the first sample
    // beyond the level. Without hysteresis the noise fires it again.
    void noisyRampFiresOnce_data()
    {
        QTest::addColumn<TriggerCondition>("condition");
        QTest::addColumn<int>("codeBelow");
        QTest::addColumn<int>("hysteresis");
        // Two steps are just enough for this noise. After firing at 128 the ramp dips to 126, and
        // a rising trigger at 127.5 arms again only at 125 or lower; with one step, 126 would arm
        // it.
        QTest::newRow("rises, mid range") << Rises << 127 << 2;
        QTest::newRow("rises, low") << Rises << 10 << 2;
        QTest::newRow("rises, wide hysteresis") << Rises << 200 << 20;
        QTest::newRow("falls, mid range") << Falls << 127 << 2;
        QTest::newRow("falls, high") << Falls << 240 << 2;
        QTest::newRow("falls, wide hysteresis") << Falls << 60 << 20;
    }
    void noisyRampFiresOnce()
    {
        QFETCH(TriggerCondition, condition);
        QFETCH(int, codeBelow);
        QFETCH(int, hysteresis);

        const std::vector<int> codes = NoisyRamp(condition);
        const auto beyond = [&](int code) { return condition == Rises ? code > codeBelow : code <= codeBelow; };
        // This index is also the firing one because each ramp starts far enough on the other side
        // to arm the detector first. For rising at 127.5 it is 127 x 8 = 1016, where the noise
        // lifts 127 to 128.
        const qint64 firstBeyond = std::find_if(codes.begin(), codes.end(), beyond) - codes.begin();

        TriggerDetector detector(condition, RawLevel{codeBelow}, hysteresis);
        QCOMPARE(FiringIndices(detector, codes), QList<qint64>{firstBeyond});

        // A fresh detector is needed, since the first one has already counted and judged the whole
        // ramp.
        TriggerDetector noHysteresis(condition, RawLevel{codeBelow}, 0);
        const QList<qint64> fired = FiringIndices(noHysteresis, codes);
        // Guards the fixture: if the noise crossed the level just once, the single firing above
        // would say nothing about hysteresis.
        QVERIFY2(fired.size() > 1, "the fixture's noise should cross the level more than once");
        QCOMPARE(fired.first(), firstBeyond);
    }

    // A triangle of 5 steps per sample, two periods: up 0..200 in samples
    // 0..40, down to 0 at 80, up again at 120, down at 160. Only the chosen
    // edge fires, at the first sample past the level (105 rising, 100 falling).
    void triangleFiresOnTheChosenEdge_data()
    {
        QTest::addColumn<TriggerCondition>("condition");
        QTest::addColumn<QList<qint64>>("fired");
        // Sample 20 is 100 and sample 21 is 105, the first code over 102.5; one period of 80
        // samples later that is 101. Falling, sample 59 is 105 and sample 60 is 100, then again at
        // 140.
        QTest::newRow("rises above") << Rises << QList<qint64>{21, 101};
        QTest::newRow("falls below") << Falls << QList<qint64>{60, 140};
    }
    void triangleFiresOnTheChosenEdge()
    {
        QFETCH(TriggerCondition, condition);
        QFETCH(QList<qint64>, fired);

        std::vector<int> codes;
        for (int i = 0; i <= 160; ++i) {
            // The remainder folds both periods onto 0 to 79. Phase 40 gives the peak 200, phase 60
            // gives 5 x (80 - 60) = 100, and the last sample, 160, is back at 0.
            const int phase = i % 80;
            codes.push_back(5 * (phase <= 40 ? phase : 80 - phase));
        }
        TriggerDetector detector(condition, RawLevel{102}, DefaultHysteresisSteps);
        QCOMPARE(FiringIndices(detector, codes), fired);
    }

    // Short scripts against a level at 100.5: what arms (beyond the
    // hysteresis on the far side) and what fires, a condition already true at
    // arming included.
    void armingAndFiring_data()
    {
        QTest::addColumn<TriggerCondition>("condition");
        QTest::addColumn<int>("hysteresis");
        QTest::addColumn<std::vector<int>>("codes");
        // Positions count from 0 and include the samples that only arm.
        QTest::addColumn<QList<qint64>>("fired");

        using Codes = std::vector<int>;
        using Fired = QList<qint64>;
        QTest::newRow("rises: true at arming, stays") << Rises << 2 << Codes{150, 150, 101, 140} << Fired{};
        // With two steps of hysteresis a rising trigger at 100.5 arms at 98 or lower. Codes 100
        // and 99 are under the level but not far enough, so the crossing to 101 does nothing.
        QTest::newRow("rises: true at arming, back within the hysteresis")
            << Rises << 2 << Codes{150, 100, 99, 101, 120} << Fired{};
        QTest::newRow("rises: true at arming, back beyond the hysteresis")
            << Rises << 2 << Codes{150, 98, 99, 101, 120} << Fired{3};
        QTest::newRow("rises: the first sample only arms") << Rises << 2 << Codes{0, 101} << Fired{1};
        QTest::newRow("rises: on the level's low code does not fire") << Rises << 2 << Codes{0, 100, 100} << Fired{};
        // The first 101 fires and disarms. Code 99 does not arm again, so the second 101 is passed
        // over; 98 does, and the last 101 fires at index 5.
        QTest::newRow("rises: fires again only after going back")
            << Rises << 2 << Codes{0, 101, 99, 101, 98, 101} << Fired{1, 5};
        QTest::newRow("rises: hysteresis 0 arms on the low code")
            << Rises << 0 << Codes{150, 100, 101, 100, 101} << Fired{2, 4};
        QTest::newRow("rises: hysteresis 0, never below") << Rises << 0 << Codes{150, 101, 101} << Fired{};
        QTest::newRow("falls: true at arming, stays") << Falls << 2 << Codes{50, 50, 100, 60} << Fired{};
        // The mirror case: falling at 100.5 with two steps arms at 103 or higher, so 102 is one
        // code short.
        QTest::newRow("falls: true at arming, back within the hysteresis")
            << Falls << 2 << Codes{50, 101, 102, 100} << Fired{};
        QTest::newRow("falls: true at arming, back beyond the hysteresis")
            << Falls << 2 << Codes{50, 103, 101, 100} << Fired{3};
        QTest::newRow("falls: on the level's high code does not fire")
            << Falls << 2 << Codes{255, 101, 101} << Fired{};
        QTest::newRow("falls: hysteresis 0 arms on the high code")
            << Falls << 0 << Codes{50, 101, 100} << Fired{2};
        // Twenty steps above 100.5 is 120.5, so 120 does not arm and 121 does; the 100 after it
        // fires at index 4.
        QTest::newRow("falls: hysteresis 20") << Falls << 20 << Codes{50, 120, 100, 121, 100} << Fired{4};
    }
    void armingAndFiring()
    {
        QFETCH(TriggerCondition, condition);
        QFETCH(int, hysteresis);
        QFETCH(std::vector<int>, codes);
        QFETCH(QList<qint64>, fired);

        TriggerDetector detector(condition, RawLevel{100}, hysteresis);
        QCOMPARE(FiringIndices(detector, codes), fired);
        // Every sample fed is counted, whether it arms, fires or does neither, which is what makes
        // the firing indices positions in the input.
        QCOMPARE(detector.samplesSeen(), static_cast<qint64>(codes.size()));
    }

    // Arming again starts from nothing: a signal left above the level must
    // go back first, and indices count from the reset.
    void resetForgetsTheFarSide()
    {
        TriggerDetector detector(Rises, RawLevel{100}, 2);
        // Two samples below the level arm the detector without firing it, so the reset has
        // something to forget.
        QCOMPARE(FiringIndices(detector, {0, 0}), QList<qint64>{});
        QVERIFY(detector.armed());
        detector.reset();
        QVERIFY(!detector.armed());
        QCOMPARE(detector.samplesSeen(), qint64(0));
        // Had the detector stayed armed, the first 150 would fire at once. After the reset it is
        // ignored, 0 arms, and the second 150 fires at index 2, which would be 4 if the count had
        // not restarted.
        QCOMPARE(FiringIndices(detector, {150, 0, 150}), QList<qint64>{2});
    }

    // The ring keeps the newest `capacity` samples, each with its flag and
    // send time, and hands them over oldest first; short of its capacity it
    // says how many are missing.
    void ringKeepsTheNewest_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("pushed");
        QTest::newRow("empty") << 5 << 0;
        QTest::newRow("not full") << 5 << 3;
        QTest::newRow("just full") << 5 << 5;
        QTest::newRow("one over") << 5 << 6;
        QTest::newRow("wrapped twice and more") << 5 << 13;
        QTest::newRow("one place") << 1 << 4;
        // A ring with no places must accept pushes and keep nothing, with none reported missing.
        QTest::newRow("no pre-trigger") << 0 << 4;
    }
    void ringKeepsTheNewest()
    {
        QFETCH(int, capacity);
        QFETCH(int, pushed);

        PreTriggerRing ring(capacity);
        for (int n = 1; n <= pushed; ++n)
            ring.push(Numbered(n));

        const int kept = std::min(capacity, pushed);
        QCOMPARE(ring.capacity(), capacity);
        QCOMPARE(ring.size(), kept);
        QCOMPARE(ring.missing(), capacity - kept);
        const std::vector<KeptSample> oldestFirst = ring.oldestFirst();
        QCOMPARE(static_cast<int>(oldestFirst.size()), kept);
        for (int i = 0; i < kept; ++i) {
            // The oldest kept number is pushed - kept + 1: 13 pushes into 5 places leave 9 to 13,
            // so i = 0 must be number 9.
            const KeptSample expected = Numbered(pushed - kept + 1 + i);
            // Both ways of reading, the whole list and at(i), must agree on the order.
            for (const KeptSample& got : {oldestFirst[static_cast<std::size_t>(i)], ring.at(i)}) {
                QCOMPARE(got.record, expected.record);
                QCOMPARE(got.wholeReply, expected.wholeReply);
                QCOMPARE(got.sentUs, expected.sentUs);
            }
        }
        // Valid positions end at the samples held, not at the capacity: with 3 of 5 places filled,
        // at(3) must throw too.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, ring.at(kept));
    }

    void ringClearsForTheNextArming()
    {
        PreTriggerRing ring(3);
        // Seven pushes into three places make the ring wrap before it is cleared, so leftovers in
        // storage or order would show up in the checks after the new pushes.
        for (int n = 1; n <= 7; ++n)
            ring.push(Numbered(n));
        ring.clear();
        QCOMPARE(ring.size(), 0);
        QCOMPARE(ring.missing(), 3);
        ring.push(Numbered(20));
        ring.push(Numbered(21));
        QCOMPARE(ring.at(0).record, Numbered(20).record);
        QCOMPARE(ring.at(1).record, Numbered(21).record);
    }

    // Armed from the first sample of a rising ramp 0, 1, 2, ... against a
    // level at 40.5: the sample with code 41 fires. A pre-trigger of N gives
    // exactly N records before it, the newest N; when fewer samples came
    // before the trigger the run starts with those and says how many miss.
    void preTriggerRecordsBeforeTheTrigger_data()
    {
        QTest::addColumn<int>("preTrigger");
        QTest::addColumn<int>("kept");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("ten") << 10 << 10;
        QTest::newRow("all that came") << 41 << 41;
        // Codes 0 to 40 are the 41 samples before the trigger, so of 60 wanted records 19 are
        // missing.
        QTest::newRow("more than came") << 60 << 41;
    }
    void preTriggerRecordsBeforeTheTrigger()
    {
        QFETCH(int, preTrigger);
        QFETCH(int, kept);

        // Long enough for every row: with no pre-trigger the run needs codes 41 to 140, and 200
        // samples reach that.
        std::vector<int> ramp(200);
        std::iota(ramp.begin(), ramp.end(), 0);
        const int recordCount = 100;
        const TriggeredCapture capture = Capture(ramp, preTrigger, RawLevel{40}, recordCount);

        QCOMPARE(capture.firedAt, qint64(41));
        QCOMPARE(capture.kept, kept);
        QCOMPARE(capture.missing, preTrigger - kept);
        QCOMPARE(static_cast<int>(capture.runCodes.size()), recordCount);
        // Records count from 1, so the trigger record follows the kept ones: 10 kept makes it
        // record 11, holding code 41, and record 1 holds code 31.
        const int triggerRecord = TriggerRecordIndex(capture.kept);
        QCOMPARE(triggerRecord, kept + 1);
        // Record r of the run (from 1) is code 41 - trigger record + r.
        for (int record = 1; record <= recordCount; ++record)
            QCOMPARE(capture.runCodes[static_cast<std::size_t>(record - 1)], 41 - triggerRecord + record);
        // The trigger record itself is included: 100 records with 10 before it leave 90.
        QCOMPARE(RecordsFromTrigger(recordCount, capture.kept), recordCount - kept);
    }

    void timesCountFromTheTriggerRecord()
    {
        const int triggerRecord = TriggerRecordIndex(3);
        // Three records before it make the trigger record 4, so record 1 lies three intervals of
        // 10000 us earlier, at -30000.
        QCOMPARE(PlannedUsFromTrigger(1, triggerRecord, 10000), qint64(-30000));
        QCOMPARE(PlannedUsFromTrigger(4, triggerRecord, 10000), qint64(0));
        QCOMPARE(PlannedUsFromTrigger(32000, triggerRecord, 10000), qint64(31996) * 10000);
        // A slow run of 59 min 59 s per record stays exact in microseconds.
        QCOMPARE(PlannedUsFromTrigger(32000, 1, 3599000000), qint64(31999) * 3599000000);
        // The interval is still given in microseconds and only the result is in seconds: two
        // records back at 10000 us is -0.02 s.
        QCOMPARE(PlannedSecondsFromTrigger(2, triggerRecord, 10000), -0.02);
        QCOMPARE(PlannedSecondsFromTrigger(6, triggerRecord, 250000), 0.5);
    }

    void sentTimesCountFromTheTriggerRecord()
    {
        Run run;
        RunStart start;
        start.plannedCount = 4;
        start.intervalMs = 10;
        run.begin(start, SampleRecord{});
        // The send times are uneven on purpose, so they cannot be confused with the planned ones:
        // from record 3, record 1 is 1000 - 21500 = -20500 us away, where the plan would say
        // -20000.
        run.store(1, SampleRecord{}, true, 1000);
        run.store(2, SampleRecord{}, true, NoSentTime);
        run.store(3, SampleRecord{}, true, 21500);
        run.store(4, SampleRecord{}, true, 30900);

        QCOMPARE(SentUsFromTrigger(run, 1, 3), std::optional<qint64>(-20500));
        QCOMPARE(SentUsFromTrigger(run, 4, 3), std::optional<qint64>(9400));
        QCOMPARE(SentUsFromTrigger(run, 3, 3), std::optional<qint64>(0));
        // A time is missing as soon as either end lacks one: here the record asked about, in the
        // next check the trigger record. An empty result keeps that apart from a true distance of
        // 0.
        QCOMPARE(SentUsFromTrigger(run, 2, 3), std::optional<qint64>());
        QCOMPARE(SentUsFromTrigger(run, 1, 2), std::optional<qint64>());
    }

    // The trigger record is the first capture period that begins no earlier
    // than the delay after the sample that fired.
    void delayInWholePeriods_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<qint64>("intervalUs");
        QTest::addColumn<qint64>("periods");
        QTest::newRow("no delay") << 0.0 << qint64(10000) << qint64(0);
        QTest::newRow("exactly ten periods") << 0.1 << qint64(10000) << qint64(10);
        QTest::newRow("0.3 s at 100 ms") << 0.3 << qint64(100000) << qint64(3);
        // The count rounds up, but the last bit of a double must not add a period: 830 may not
        // become 831. A real half period, as in the next row, does round up from 10.5 to 11.
        QTest::newRow("8.3 s at 10 ms, a hair over as a double") << 8.3 << qint64(10000) << qint64(830);
        QTest::newRow("a little over") << 0.105 << qint64(10000) << qint64(11);
        QTest::newRow("less than one period") << 0.001 << qint64(10000) << qint64(1);
        // The delay is 1.5 periods, so the trigger record waits for the second one.
        QTest::newRow("slow run") << 90.0 << qint64(60000000) << qint64(2);
        QTest::newRow("longest delay at 10 ms") << MaxTriggerDelaySeconds << qint64(10000) << qint64(360000);
    }
    void delayInWholePeriods()
    {
        QFETCH(double, seconds);
        QFETCH(qint64, intervalUs);
        QFETCH(qint64, periods);
        QCOMPARE(DelayPeriods(seconds, intervalUs), periods);
    }

    void settingProblems_data()
    {
        QTest::addColumn<TriggerSetting>("setting");
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QString>("problem");  // empty: none

        const QString never = QStringLiteral("Der Trigger würde nie auslösen: ");
        TriggerSetting s = On(1, Rises, 2.5);
        QTest::newRow("good") << s << Unit::Volt << DefaultFactor << QString();

        // Channel, level, hysteresis and calibration factor are all unusable here, which shows
        // that a trigger switched off is not judged by them.
        TriggerSetting off;
        off.channel = 9;
        off.level = std::nan("");
        off.hysteresisSteps = -4;
        QTest::newRow("off is never wrong") << off << Unit::Volt << 0.0 << QString();

        for (int channel : {0, 5}) {
            s = On(channel, Rises, 2.5);
            QTest::addRow("channel %d", channel)
                << s << Unit::Volt << DefaultFactor << QStringLiteral("Der Kanal muss CH1, CH2, CH3 oder CH4 sein.");
        }
        s = On(2, Falls, std::nan(""));
        QTest::newRow("level not a number") << s << Unit::Volt << DefaultFactor
                                            << QStringLiteral("Die Schwelle muss eine Zahl sein.");
        s = On(2, Falls, std::numeric_limits<double>::infinity());
        QTest::newRow("level infinite") << s << Unit::Volt << DefaultFactor
                                        << QStringLiteral("Die Schwelle muss eine Zahl sein.");

        const QString hysteresis = QStringLiteral("Die Hysterese muss zwischen 0 und 20 Stufen liegen.");
        // Each limit is tried on both sides, so moving a bound by one step fails a row.
        for (int steps : {-1, 0, 20, 21}) {
            s = On(1, Rises, 2.5);
            s.hysteresisSteps = steps;
            QTest::addRow("hysteresis %d", steps)
                << s << Unit::Volt << DefaultFactor << (steps < 0 || steps > 20 ? hysteresis : QString());
        }

        // Judged against the context's record count, 300.
        const QString preTrigger = QStringLiteral("Der Vortrigger muss zwischen 0 und 299 Datensätzen liegen.");
        // One record must be left for the trigger itself, so 300 records allow at most 299 before
        // it.
        for (int records : {-1, 0, 299, 300}) {
            s = On(1, Rises, 2.5);
            s.preTriggerRecords = records;
            QTest::addRow("pre-trigger %d", records)
                << s << Unit::Volt << DefaultFactor << (records < 0 || records > 299 ? preTrigger : QString());
        }

        const QString delay = QStringLiteral("Die Verzögerung muss zwischen 0 und 3600 s liegen.");
        for (double seconds : {-0.01, 0.0, 3600.0, 3600.01, std::nan("")}) {
            s = On(1, Rises, 2.5);
            s.delaySeconds = seconds;
            // The condition asks for the good range because a NaN fails every comparison and so
            // gets the message; asking for less than 0 or more than 3600 would let it pass.
            QTest::addRow("delay %g", seconds)
                << s << Unit::Volt << DefaultFactor << (seconds >= 0 && seconds <= 3600 ? QString() : delay);
        }

        s = On(3, Rises, 2.5);
        QTest::newRow("factor 0") << s << Unit::Volt << 0.0
                                  << QStringLiteral("Mit dem Kalibrierfaktor 0,00000 lässt sich keine Schwelle setzen.");

        // At the default factor code 255 is 5,01075 V (50,1 °C on the 50 °C scale).
        QTest::newRow("rises, just under full scale") << On(1, Rises, 5.01) << Unit::Volt << DefaultFactor << QString();
        QTest::newRow("rises, above full scale")
            << On(1, Rises, 5.02) << Unit::Volt << DefaultFactor << never + QStringLiteral("CH1 zeigt höchstens 5,01 V.");
        QTest::newRow("rises, above full scale in °C")
            << On(2, Rises, 51.0) << Unit::Celsius50 << DefaultFactor
            << never + QStringLiteral("CH2 zeigt höchstens 50,1°C.");
        // The unit menu applies to channels 1 and 2 only, so on channel 3 the level 51.0 is read
        // as volts.
        QTest::newRow("channel 3 stays in volts")
            << On(3, Rises, 51.0) << Unit::Celsius50 << DefaultFactor
            << never + QStringLiteral("CH3 zeigt höchstens 5,01 V.");
        QTest::newRow("falls, at 0")
            << On(4, Falls, 0.0) << Unit::Volt << DefaultFactor << never + QStringLiteral("CH4 zeigt mindestens 0,00 V.");
        // This is the opposite reason for never firing: every code is already above the level, so
        // the signal can never go back under it to arm the trigger.
        QTest::newRow("rises, below 0")
            << On(1, Rises, -0.1) << Unit::Volt << DefaultFactor << never + QStringLiteral("CH1 liegt nie unter -0,10 V.");
        QTest::newRow("falls, above full scale")
            << On(1, Falls, 60.0) << Unit::Celsius50 << DefaultFactor
            << never + QStringLiteral("CH1 liegt nie über 60,0°C.");

        // 0,03 V lies between codes 1 and 2: code 0 is only 1 step below.
        s = On(1, Rises, 0.03);
        QTest::newRow("rises, too near 0 for the hysteresis")
            << s << Unit::Volt << DefaultFactor
            << never
                   + QStringLiteral("CH1 kann nicht um 2 Stufen Hysterese unter 0,03 V fallen. Wählen Sie die Schwelle "
                                    "höher oder die Hysterese kleiner.");
        // Code 1 is the last one under 0.03 V. One step of hysteresis lets code 0 arm the trigger,
        // while two steps would need code -1.
        s.hysteresisSteps = 1;
        QTest::newRow("rises, near 0 with less hysteresis") << s << Unit::Volt << DefaultFactor << QString();
        // 4,99 V lies between codes 253 and 254: code 255 is 1 step above.
        s = On(1, Falls, 4.99);
        s.hysteresisSteps = 2;
        QTest::newRow("falls, too near full scale for the hysteresis")
            << s << Unit::Volt << DefaultFactor
            << never
                   + QStringLiteral("CH1 kann nicht um 2 Stufen Hysterese über 4,99 V steigen. Wählen Sie die Schwelle "
                                    "niedriger oder die Hysterese kleiner.");
        // The level lies at 253.5, so with one step code 255 arms a falling trigger; two steps
        // would need code 256.
        s.hysteresisSteps = 1;
        QTest::newRow("falls, near full scale with less hysteresis") << s << Unit::Volt << DefaultFactor << QString();
    }
    void settingProblems()
    {
        QFETCH(TriggerSetting, setting);
        QFETCH(Unit, unit);
        QFETCH(double, factor);
        QFETCH(QString, problem);

        TriggerContext context;
        context.recordCount = 300;
        context.calFactor = factor;
        context.unitMenu = unit;
        context.decimalSeparator = QLatin1Char(',');
        // An absent problem is compared as an empty string, which is how the rows write a setting
        // that is accepted.
        QCOMPARE(TriggerSettingProblem(setting, context).value_or(QString()), problem);
    }

    void preTriggerWithOneRecord()
    {
        TriggerSetting setting = On(1, Rises, 2.5);
        setting.preTriggerRecords = 1;
        TriggerContext context;
        context.recordCount = 1;
        context.calFactor = DefaultFactor;
        // With a single record the allowed range would read 0 to 0, so this case has a sentence of
        // its own.
        QCOMPARE(TriggerSettingProblem(setting, context).value_or(QString()),
                 QStringLiteral("Bei 1 Datensatz ist kein Vortrigger möglich."));
        setting.preTriggerRecords = 0;
        QVERIFY(!TriggerSettingProblem(setting, context));
    }

    void description_data()
    {
        QTest::addColumn<TriggerSetting>("setting");
        QTest::addColumn<Unit>("unit");
        QTest::addColumn<QChar>("sep");
        QTest::addColumn<QString>("text");
        QTest::newRow("volts") << On(1, Rises, 2.5) << Unit::Volt << QChar(u',') << QStringLiteral("CH1 steigt über 2,50 V");
        // The level is rounded to two decimals in the text only, and the separator comes from the
        // caller.
        QTest::newRow("rounded like a readout")
            << On(3, Falls, 1.234) << Unit::Volt << QChar(u'.') << QStringLiteral("CH3 fällt unter 1.23 V");
        QTest::newRow("degrees") << On(2, Falls, 25.0) << Unit::Celsius50 << QChar(u',')
                                 << QStringLiteral("CH2 fällt unter 25,0°C");
        QTest::newRow("channel 4 in volts under °C")
            << On(4, Rises, 0.5) << Unit::Celsius100 << QChar(u',') << QStringLiteral("CH4 steigt über 0,50 V");
        QTest::newRow("off") << TriggerSetting{} << Unit::Volt << QChar(u',') << QStringLiteral("Aus");
    }
    void description()
    {
        QFETCH(TriggerSetting, setting);
        QFETCH(Unit, unit);
        QFETCH(QChar, sep);
        QFETCH(QString, text);
        QCOMPARE(TriggerDescription(setting, unit, sep), text);
    }

    void shortPreTriggerText()
    {
        // The arguments are the records kept and the records wanted. Nothing is said when they are
        // equal, and 0 kept gets its own wording instead of "0 von 10".
        QCOMPARE(PreTriggerShortText(10, 10), QString());
        QCOMPARE(PreTriggerShortText(3, 10),
                 QStringLiteral("Der Trigger kam nach 3 von 10 Vortrigger-Datensätzen: der Lauf beginnt mit diesen 3."));
        QCOMPARE(PreTriggerShortText(0, 10),
                 QStringLiteral("Der Trigger kam vor dem ersten Vortrigger-Datensatz: der Lauf beginnt ohne Vortrigger."));
    }
};

// These parts need no window, so the test runs on a plain core application without a display.
QTEST_GUILESS_MAIN(TestEngineTrigger)
#include "tst_engine_trigger.moc"
