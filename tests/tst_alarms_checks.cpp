/*
 * Tests the limit alarms and the spoken readings of channel 1, with a fake speaker in place of
 * real speech. A raw count becomes volts through the calibration factor, CheckAlarms compares
 * these with the limits, and a trip passes as two phrases through the Announcer to the
 * FakeSpeaker. The latches, limits and last spoken text live in the module state, which the
 * repeating, clearing and value-speaking calls share. By default the fake finishes a phrase at
 * once; with holdPhrases set, a test must end or fail each phrase itself, which shows what happens
 * while speech is still running.
 */
#include "alarm_checks.h"
#include "announcer.h"
#include "fake_speaker.h"
#include "speech_reporter.h"

#include <QTest>

#include <memory>

using namespace lumetra;

// The data column of type SampleRecord needs this registration. It must stand at global scope with
// the qualified name, because the macro specializes a Qt template.
Q_DECLARE_METATYPE(lumetra::SampleRecord)

namespace {

// One announcement is two phrases in this order. The lists are compared with everything the fake
// was given, so a missing, extra or swapped phrase fails the test.
const QStringList Overrange{PhraseChannel1, PhraseOverrange};
const QStringList Underrange{PhraseChannel1, PhraseUnderrange};

// Takes ints so that rows can use plain literals. Each is narrowed to eight bits, so arguments
// must stay within 0 to 255; 256 would become 0.
SampleRecord Record(int ch1, int ch2, int ch3, int ch4)
{
    SampleRecord r;
    r.Ch1 = static_cast<std::uint8_t>(ch1);
    r.Ch2 = static_cast<std::uint8_t>(ch2);
    r.Ch3 = static_cast<std::uint8_t>(ch3);
    r.Ch4 = static_cast<std::uint8_t>(ch4);
    return r;
}

}  // namespace

// Qt Test calls init() before each test function and again before each data row, so latches and
// limits do not carry over from one case to the next.
class TestAlarmsChecks : public QObject {
    Q_OBJECT
private slots:
    void init();

    void atTopOfRange_data();
    void atTopOfRange();

    void firstCheck_data();
    void firstCheck();
    void trippedAlarmIsAnnouncedOnceAndStaysLatched();
    void nothingIsCheckedWithoutAlarmMode();
    void bothTrippedRepeatSpeaksFourPhrases();
    void noAlarmStopsRepetitionAndNewThresholdRearms();
    void refusedAnnouncementIsRetriedAndLeavesTimerOff();
    void alarmLatchesOnlyWhenSpokenAndAFailureIsAskedForAgain();
    void noAlarmWhileTheTripIsSpokenLatchesNothing();

    void spokenValueText_data();
    void spokenValueText();
    void steadyValueIsSpokenOnce();
    void busySpeakerGetsNoValueUntilFree();
    void refusedValueLeavesLastSpoken();
    void valueThatFailsWhileSpokenIsSpokenAgain();

    void failureIsSaidOnceAndAgainWhenAskedFor();

private:
    std::unique_ptr<ModuleState> state;
};

void TestAlarmsChecks::init()
{
    state = std::make_unique<ModuleState>();
}

void TestAlarmsChecks::atTopOfRange_data()
{
    QTest::addColumn<SampleRecord>("record");
    QTest::addColumn<bool>("atTop");

    QTest::newRow("all zero") << Record(0, 0, 0, 0) << false;
    // 253 is the highest count that is still below the top; 254 and 255 both count as being there.
    // One channel is enough, whichever it is, as the rows below show.
    QTest::newRow("all at the limit") << Record(253, 253, 253, 253) << false;
    QTest::newRow("ch1 254") << Record(254, 0, 0, 0) << true;
    QTest::newRow("ch2 255") << Record(0, 255, 0, 0) << true;
    QTest::newRow("ch3 254") << Record(10, 20, 254, 30) << true;
    QTest::newRow("ch4 254") << Record(253, 253, 253, 254) << true;
}

void TestAlarmsChecks::atTopOfRange()
{
    QFETCH(SampleRecord, record);
    QFETCH(bool, atTop);
    QCOMPARE(AtTopOfRange(record), atTop);
}

// One check on a freshly armed state: the threshold compares calibrated volts.
void TestAlarmsChecks::firstCheck_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("hi");
    QTest::addColumn<double>("lo");
    QTest::addColumn<int>("raw");
    QTest::addColumn<QStringList>("spoken");

    const QStringList none;
    QTest::newRow("HI 3.0, 152 = 2.9868 V") << 0.01965 << 3.0 << 0.0 << 152 << none;
    QTest::newRow("HI 3.0, 153 = 3.006 V") << 0.01965 << 3.0 << 0.0 << 153 << Overrange;
    // 150 * 0.02 is the limit itself and stays silent, so the comparison is strictly greater; one
    // count more gives 3.02 V and trips.
    QTest::newRow("HI 3.0 at factor 0.02, exactly 3.0 V") << 0.02 << 3.0 << 0.0 << 150 << none;
    QTest::newRow("HI 3.0 at factor 0.02, 151") << 0.02 << 3.0 << 0.0 << 151 << Overrange;
    QTest::newRow("LO 1, 51 = 1.00215 V") << 0.01965 << 5.0 << 1.0 << 51 << none;
    QTest::newRow("LO 1, 50 = 0.9825 V") << 0.01965 << 5.0 << 1.0 << 50 << Underrange;
    // 254 * 0.01965 is 4.9911 V and 255 gives 5.01075 V, so with a HI limit of 5.0 only the very
    // highest count trips.
    QTest::newRow("default HI 5.0, 254") << 0.01965 << 5.0 << 0.0 << 254 << none;
    QTest::newRow("default HI 5.0, 255") << 0.01965 << 5.0 << 0.0 << 255 << Overrange;
    // A count is not negative and LO needs a value strictly below the limit, so a LO of 0.0 cannot
    // trip.
    QTest::newRow("default LO 0.0, 0") << 0.01965 << 5.0 << 0.0 << 0 << none;
    QTest::newRow("negative LO never trips") << 0.01965 << 5.0 << -1.0 << 0 << none;
    QTest::newRow("HI above the range never trips") << 0.01965 << 9.0 << 0.0 << 255 << none;
}

void TestAlarmsChecks::firstCheck()
{
    QFETCH(double, factor);
    QFETCH(double, hi);
    QFETCH(double, lo);
    QFETCH(int, raw);
    QFETCH(QStringList, spoken);

    state->calibration.CalFactor = factor;
    state->alarms.AlarmHi = hi;
    state->alarms.AlarmLo = lo;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    // Declared after the speaker and so destroyed before it; the announcer holds a pointer to it.
    Announcer announcer(&speaker);

    // The fake finishes both phrases within this call, so the latch is already set on return and
    // the result is true on the very check that trips. With held phrases the same check would
    // return false.
    const bool timer = CheckAlarms(state->alarms, state->calibration, raw, announcer);

    QCOMPARE(speaker.spoken, spoken);
    QCOMPARE(timer, !spoken.isEmpty());
    // The expected flags follow from the phrase list: an empty list equals neither constant, so
    // both flags must be false.
    QCOMPARE(state->alarms.OverrangeActive, spoken == Overrange);
    QCOMPARE(state->alarms.UnderrangeActive, spoken == Underrange);
}

void TestAlarmsChecks::trippedAlarmIsAnnouncedOnceAndStaysLatched()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    Announcer announcer(&speaker);

    // 152 counts are 2.9868 V, below the limit, and nothing is latched yet, so no timer is asked
    // for. From 153 on the result stays true because of the latch.
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 152, announcer));
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 200, announcer));
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QCOMPARE(speaker.spoken, Overrange);

    // Back in range: still latched (the repetition keeps running), nothing new said.
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 100, announcer));
    QVERIFY(state->alarms.OverrangeActive);
    // The reading crosses the limit a second time, at 3.144 V. The latch still stands, so this is
    // not a new trip and adds no phrase.
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 160, announcer));
    QCOMPARE(speaker.spoken, Overrange);
}

void TestAlarmsChecks::nothingIsCheckedWithoutAlarmMode()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmLo = 1.0;
    FakeSpeaker speaker;
    Announcer announcer(&speaker);

    // 255 counts are over HI and 0 counts are under LO, so either would trip if AlarmMode were on.
    // Setting limits alone does not arm the checks.
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 255, announcer));
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 0, announcer));
    QVERIFY(speaker.spoken.isEmpty());
    QVERIFY(!state->alarms.OverrangeActive);
    QVERIFY(!state->alarms.UnderrangeActive);
}

void TestAlarmsChecks::bothTrippedRepeatSpeaksFourPhrases()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmLo = 1.0;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    Announcer announcer(&speaker);

    QVERIFY(CheckAlarms(state->alarms, state->calibration, 153, announcer));
    // 50 counts are 0.9825 V, under LO. The HI latch set by the previous check survives this, so
    // the two alarms can stand together although no single reading here is beyond both limits.
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 50, announcer));
    QVERIFY(state->alarms.OverrangeActive);
    QVERIFY(state->alarms.UnderrangeActive);
    QCOMPARE(speaker.spoken, Overrange + Underrange);

    speaker.spoken.clear();
    // The repetition takes no reading: it speaks whatever is latched, HI before LO, even if the
    // value has since come back in range.
    RepeatAlarms(state->alarms, announcer);
    QCOMPARE(speaker.spoken, (QStringList{"channel 1", "overrange", "channel 1", "underrange"}));

    // Only the latched one is repeated.
    state->alarms.OverrangeActive = false;
    speaker.spoken.clear();
    RepeatAlarms(state->alarms, announcer);
    QCOMPARE(speaker.spoken, Underrange);
}

void TestAlarmsChecks::noAlarmStopsRepetitionAndNewThresholdRearms()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmLo = 1.0;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    Announcer announcer(&speaker);
    CheckAlarms(state->alarms, state->calibration, 153, announcer);
    CheckAlarms(state->alarms, state->calibration, 50, announcer);

    // Clearing switches the mode off and drops both latches but keeps the limits, so the alarms
    // can be armed again with the same values.
    ClearAlarms(state->alarms, announcer);
    QVERIFY(!state->alarms.AlarmMode);
    QVERIFY(!state->alarms.OverrangeActive);
    QVERIFY(!state->alarms.UnderrangeActive);
    QCOMPARE(state->alarms.AlarmHi, 3.0);
    QCOMPARE(state->alarms.AlarmLo, 1.0);

    speaker.spoken.clear();
    RepeatAlarms(state->alarms, announcer);
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QVERIFY(speaker.spoken.isEmpty());

    // Setting a threshold again arms both checks; the condition still holds.
    state->alarms.AlarmHi = 3.0;
    // The mode has to be switched on again as well; writing the limit alone would leave the checks
    // off. LO stays unlatched, since 3.006 V is above 1.0.
    state->alarms.AlarmMode = true;
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QCOMPARE(speaker.spoken, Overrange);
    QVERIFY(!state->alarms.UnderrangeActive);
}

void TestAlarmsChecks::refusedAnnouncementIsRetriedAndLeavesTimerOff()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmLo = 1.0;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    Announcer announcer(&speaker);
    speaker.failing = true;

    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QVERIFY(!state->alarms.OverrangeActive);
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    // Two refused checks give two failures, although an announcement has two phrases: after the
    // first is refused, the second is not tried.
    QCOMPARE(speaker.failures, 2);

    speaker.failing = false;
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QVERIFY(state->alarms.OverrangeActive);
    QCOMPARE(speaker.spoken, Overrange);

    // A refused LO announcement does not undo the latched HI alarm, which
    // still asks for the timer.
    speaker.failing = true;
    // LO now lies above HI, so the same 3.006 V is also under LO. HI is latched and makes no new
    // request, which is why the failure count grows by one only, from 2 to 3.
    state->alarms.AlarmLo = 4.0;
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QVERIFY(!state->alarms.UnderrangeActive);
    QCOMPARE(speaker.failures, 3);
}

// Speech takes time: the alarm is latched (and the repetition asked for) once
// its announcement has been spoken; one that fails on the way is asked for
// again by the next check, and only once while it is pending.
void TestAlarmsChecks::alarmLatchesOnlyWhenSpokenAndAFailureIsAskedForAgain()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    speaker.holdPhrases = true;
    Announcer announcer(&speaker);

    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    // The announcement is still on its way, so this check must not queue a second one. The fake
    // lists a phrase when it is handed over, not when it ends, hence the single entry.
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QCOMPARE(speaker.spoken, QStringList{"channel 1"});
    QVERIFY(!state->alarms.OverrangeActive);

    // The failure of the first phrase drops the whole announcement: "overrange" is not spoken on
    // its own, and the announcer is free for the next check to start again from "channel 1".
    speaker.failPending();  // "channel 1" fails while being spoken
    QVERIFY(!announcer.isBusy());
    QVERIFY(!state->alarms.OverrangeActive);
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    QCOMPARE(speaker.spoken, (QStringList{"channel 1", "channel 1"}));

    // This ends "channel 1" and thereby hands over "overrange", which is held in turn. Each phrase
    // needs its own finishAll, and the latch is set only after the second.
    speaker.finishAll();
    QCOMPARE(speaker.spoken, (QStringList{"channel 1", "channel 1", "overrange"}));
    QVERIFY(!state->alarms.OverrangeActive);
    speaker.finishAll();
    QVERIFY(state->alarms.OverrangeActive);
    QVERIFY(CheckAlarms(state->alarms, state->calibration, 100, announcer));  // latched, though back in range
    QCOMPARE(speaker.spoken.size(), 3);
}

void TestAlarmsChecks::noAlarmWhileTheTripIsSpokenLatchesNothing()
{
    state->alarms.AlarmHi = 3.0;
    state->alarms.AlarmLo = 1.0;
    state->alarms.AlarmMode = true;
    FakeSpeaker speaker;
    speaker.holdPhrases = true;
    Announcer announcer(&speaker);
    CheckAlarms(state->alarms, state->calibration, 153, announcer);
    // With HI raised to 5.0 the reading of 153 would no longer trip, but the announcement already
    // under way is not withdrawn.
    state->alarms.AlarmHi = 5.0;
    // 10 counts are 0.1965 V, under LO. Its two phrases line up behind "overrange"; "channel 1" of
    // the first alarm is with the speaker and so does not count as waiting.
    CheckAlarms(state->alarms, state->calibration, 10, announcer);
    QCOMPARE(announcer.waitingPhrases(), (QStringList{"overrange", "channel 1", "underrange"}));

    ClearAlarms(state->alarms, announcer);
    QVERIFY(announcer.waitingPhrases().isEmpty());
    speaker.finishAll();  // the phrase being spoken ends; nothing follows it
    QCOMPARE(speaker.spoken, QStringList{"channel 1"});
    QVERIFY(!announcer.isBusy());

    // Armed again, the alarm whose condition holds is announced at once.
    state->alarms.AlarmMode = true;
    // HI must come down again, because 3.006 V is not over 5.0. The check below also shows that
    // clearing forgot the pending announcement; otherwise the new trip would be taken for one
    // still being spoken and stay silent.
    state->alarms.AlarmHi = 3.0;
    QVERIFY(!CheckAlarms(state->alarms, state->calibration, 153, announcer));
    speaker.finishAll();
    speaker.finishAll();
    QVERIFY(state->alarms.OverrangeActive);
    QVERIFY(!state->alarms.UnderrangeActive);
    QCOMPARE(speaker.spoken, (QStringList{"channel 1", "channel 1", "overrange"}));
}

void TestAlarmsChecks::spokenValueText_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("text");

    QTest::newRow("128, point") << 128 << 0.01965 << QChar('.') << "2.52";
    // The separator makes no difference here: 128 * 0.01965 is 2.5152, rounded to 2.52 and written
    // with a point even when a comma is passed.
    QTest::newRow("128, comma") << 128 << 0.01965 << QChar(',') << "2.52";
    QTest::newRow("zero") << 0 << 0.01965 << QChar(',') << "0.00";
    QTest::newRow("51 rounds down") << 51 << 0.01965 << QChar('.') << "1.00";
    QTest::newRow("255") << 255 << 0.01965 << QChar(',') << "5.01";
    QTest::newRow("other factor") << 100 << 0.02 << QChar(',') << "2.00";
}

void TestAlarmsChecks::spokenValueText()
{
    QFETCH(int, raw);
    QFETCH(double, factor);
    QFETCH(QChar, sep);
    QFETCH(QString, text);
    QCOMPARE(SpokenValueText(raw, factor, sep), text);
}

void TestAlarmsChecks::steadyValueIsSpokenOnce()
{
    FakeSpeaker speaker;
    Announcer announcer(&speaker);
    for (int tick = 0; tick < 4; ++tick)
        SpeakValue(state->alarms, state->calibration, 128, QChar(','), announcer);
    QCOMPARE(speaker.spoken, QStringList{"2.52"});
    QCOMPARE(state->alarms.LastSpoken, QStringLiteral("2.52"));

    // 129 counts are 2.53485 V, a new text, spoken once for two calls. Going back to 128 is spoken
    // again, because only the last text is remembered, not every value said before.
    SpeakValue(state->alarms, state->calibration, 129, QChar(','), announcer);
    SpeakValue(state->alarms, state->calibration, 129, QChar(','), announcer);
    SpeakValue(state->alarms, state->calibration, 128, QChar(','), announcer);
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.53", "2.52"}));
}

void TestAlarmsChecks::busySpeakerGetsNoValueUntilFree()
{
    FakeSpeaker speaker;
    speaker.holdPhrases = true;
    Announcer announcer(&speaker);
    SpeakValue(state->alarms, state->calibration, 128, QChar('.'), announcer);
    QVERIFY(speaker.isBusy());

    // Values that come while the speaker is busy are dropped, not queued, so "2.53" is never
    // heard. The "2.55" further down comes from a fresh call once the speaker is free.
    SpeakValue(state->alarms, state->calibration, 129, QChar('.'), announcer);
    SpeakValue(state->alarms, state->calibration, 130, QChar('.'), announcer);
    QCOMPARE(speaker.spoken, QStringList{"2.52"});
    QVERIFY(state->alarms.LastSpoken.isEmpty());  // not spoken yet

    speaker.finishAll();
    QCOMPARE(state->alarms.LastSpoken, QStringLiteral("2.52"));
    SpeakValue(state->alarms, state->calibration, 130, QChar('.'), announcer);
    speaker.finishAll();
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.55"}));
    QCOMPARE(state->alarms.LastSpoken, QStringLiteral("2.55"));
}

void TestAlarmsChecks::refusedValueLeavesLastSpoken()
{
    FakeSpeaker speaker;
    Announcer announcer(&speaker);
    SpeakValue(state->alarms, state->calibration, 128, QChar('.'), announcer);
    speaker.failing = true;
    // A refused value must not be stored as spoken: LastSpoken stays at 2.52, so the same 129
    // counts are tried again below. Otherwise a steady reading would stay silent after one
    // failure.
    SpeakValue(state->alarms, state->calibration, 129, QChar('.'), announcer);
    QCOMPARE(state->alarms.LastSpoken, QStringLiteral("2.52"));
    QCOMPARE(speaker.failures, 1);

    speaker.failing = false;
    SpeakValue(state->alarms, state->calibration, 129, QChar('.'), announcer);
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.53"}));
    QCOMPARE(state->alarms.LastSpoken, QStringLiteral("2.53"));
}

void TestAlarmsChecks::valueThatFailsWhileSpokenIsSpokenAgain()
{
    FakeSpeaker speaker;
    speaker.holdPhrases = true;
    Announcer announcer(&speaker);
    SpeakValue(state->alarms, state->calibration, 128, QChar('.'), announcer);
    // LastSpoken is still empty after this, so the next call does not mistake the same 128 counts
    // for a value already said. The fake's list holds both attempts.
    speaker.failPending();
    QVERIFY(state->alarms.LastSpoken.isEmpty());

    SpeakValue(state->alarms, state->calibration, 128, QChar('.'), announcer);
    speaker.finishAll();
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.52"}));
    QCOMPARE(state->alarms.LastSpoken, QStringLiteral("2.52"));
}

void TestAlarmsChecks::failureIsSaidOnceAndAgainWhenAskedFor()
{
    // The first failure after start, then only the first after the user asked.
    SpeechFailureReporter reporter;
    QVERIFY(reporter.noteFailure());
    QVERIFY(!reporter.noteFailure());
    QVERIFY(!reporter.noteFailure());
    reporter.noteAsked();
    // Asking twice does not add up: only one further failure is reported, and the one after it is
    // quiet again.
    reporter.noteAsked();
    QVERIFY(reporter.noteFailure());
    QVERIFY(!reporter.noteFailure());
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAlarmsChecks)
#include "tst_alarms_checks.moc"
