#include "alarm_checks.h"
#include "fake_speaker.h"
#include "speech_reporter.h"

#include <QTest>

#include <memory>

using namespace lumetra;

Q_DECLARE_METATYPE(lumetra::SampleRecord)

namespace {

// Records each say() call separately, so one announcement of two phrases can
// be told apart from two announcements.
class CallRecordingSpeaker : public FakeSpeaker {
public:
    QList<QStringList> calls;

    bool say(const QStringList& phrases) override
    {
        calls.append(phrases);
        return FakeSpeaker::say(phrases);
    }
};

const QStringList Overrange{PhraseChannel1, PhraseOverrange};
const QStringList Underrange{PhraseChannel1, PhraseUnderrange};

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

class TestAlarmsChecks : public QObject {
    Q_OBJECT
private slots:
    void init();

    void isOverrange_data();
    void isOverrange();

    void firstCheck_data();
    void firstCheck();
    void trippedAlarmIsAnnouncedOnceAndStaysLatched();
    void nothingIsCheckedWithoutAlarmMode();
    void bothTrippedRepeatSpeaksFourPhrases();
    void noAlarmStopsRepetitionAndNewThresholdRearms();
    void refusedAnnouncementIsRetriedAndLeavesTimerOff();

    void spokenValueText_data();
    void spokenValueText();
    void steadyValueIsSpokenOnce();
    void busySpeakerGetsNoValueUntilFree();
    void refusedValueLeavesLastSpoken();

    void failureIsReportedOnceUntilSpeechWorks();

private:
    std::unique_ptr<ModuleState> state;
};

void TestAlarmsChecks::init()
{
    state = std::make_unique<ModuleState>();
}

void TestAlarmsChecks::isOverrange_data()
{
    QTest::addColumn<SampleRecord>("record");
    QTest::addColumn<bool>("overrange");

    QTest::newRow("all zero") << Record(0, 0, 0, 0) << false;
    QTest::newRow("all at the limit") << Record(253, 253, 253, 253) << false;
    QTest::newRow("ch1 254") << Record(254, 0, 0, 0) << true;
    QTest::newRow("ch2 255") << Record(0, 255, 0, 0) << true;
    QTest::newRow("ch3 254") << Record(10, 20, 254, 30) << true;
    QTest::newRow("ch4 254") << Record(253, 253, 253, 254) << true;
}

void TestAlarmsChecks::isOverrange()
{
    QFETCH(SampleRecord, record);
    QFETCH(bool, overrange);
    QCOMPARE(IsOverrange(record), overrange);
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
    QTest::newRow("HI 3.0 at factor 0.02, exactly 3.0 V") << 0.02 << 3.0 << 0.0 << 150 << none;
    QTest::newRow("HI 3.0 at factor 0.02, 151") << 0.02 << 3.0 << 0.0 << 151 << Overrange;
    QTest::newRow("LO 1, 51 = 1.00215 V") << 0.01965 << 5.0 << 1.0 << 51 << none;
    QTest::newRow("LO 1, 50 = 0.9825 V") << 0.01965 << 5.0 << 1.0 << 50 << Underrange;
    QTest::newRow("default HI 5.0, 254") << 0.01965 << 5.0 << 0.0 << 254 << none;
    QTest::newRow("default HI 5.0, 255") << 0.01965 << 5.0 << 0.0 << 255 << Overrange;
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

    state->CalFactor = factor;
    state->AlarmHi = hi;
    state->AlarmLo = lo;
    state->AlarmMode = true;
    FakeSpeaker speaker;

    const bool timer = CheckAlarms(*state, raw, speaker);

    QCOMPARE(speaker.spoken, spoken);
    QCOMPARE(timer, !spoken.isEmpty());
    QCOMPARE(state->OverrangeActive, spoken == Overrange);
    QCOMPARE(state->UnderrangeActive, spoken == Underrange);
}

void TestAlarmsChecks::trippedAlarmIsAnnouncedOnceAndStaysLatched()
{
    state->AlarmHi = 3.0;
    state->AlarmMode = true;
    CallRecordingSpeaker speaker;

    QVERIFY(!CheckAlarms(*state, 152, speaker));
    QVERIFY(CheckAlarms(*state, 153, speaker));
    QVERIFY(CheckAlarms(*state, 200, speaker));
    QVERIFY(CheckAlarms(*state, 153, speaker));
    QCOMPARE(speaker.calls, QList<QStringList>{Overrange});

    // Back in range: still latched, nothing new said, the timer stays as it is.
    QVERIFY(!CheckAlarms(*state, 100, speaker));
    QVERIFY(state->OverrangeActive);
    QVERIFY(CheckAlarms(*state, 160, speaker));
    QCOMPARE(speaker.calls.size(), 1);
}

void TestAlarmsChecks::nothingIsCheckedWithoutAlarmMode()
{
    state->AlarmHi = 3.0;
    state->AlarmLo = 1.0;
    FakeSpeaker speaker;

    QVERIFY(!CheckAlarms(*state, 255, speaker));
    QVERIFY(!CheckAlarms(*state, 0, speaker));
    QVERIFY(speaker.spoken.isEmpty());
    QVERIFY(!state->OverrangeActive);
    QVERIFY(!state->UnderrangeActive);
}

void TestAlarmsChecks::bothTrippedRepeatSpeaksFourPhrases()
{
    state->AlarmHi = 3.0;
    state->AlarmLo = 1.0;
    state->AlarmMode = true;
    CallRecordingSpeaker speaker;

    QVERIFY(CheckAlarms(*state, 153, speaker));
    QVERIFY(CheckAlarms(*state, 50, speaker));
    QVERIFY(state->OverrangeActive);
    QVERIFY(state->UnderrangeActive);
    QCOMPARE(speaker.spoken, Overrange + Underrange);

    speaker.calls.clear();
    speaker.spoken.clear();
    RepeatAlarms(*state, speaker);
    QCOMPARE(speaker.calls, (QList<QStringList>{Overrange, Underrange}));
    QCOMPARE(speaker.spoken,
             (QStringList{"channel 1", "overrange", "channel 1", "underrange"}));

    // Only the tripped one is repeated.
    state->OverrangeActive = false;
    speaker.calls.clear();
    RepeatAlarms(*state, speaker);
    QCOMPARE(speaker.calls, QList<QStringList>{Underrange});
}

void TestAlarmsChecks::noAlarmStopsRepetitionAndNewThresholdRearms()
{
    state->AlarmHi = 3.0;
    state->AlarmLo = 1.0;
    state->AlarmMode = true;
    FakeSpeaker speaker;
    CheckAlarms(*state, 153, speaker);
    CheckAlarms(*state, 50, speaker);

    ClearAlarms(*state);
    QVERIFY(!state->AlarmMode);
    QVERIFY(!state->OverrangeActive);
    QVERIFY(!state->UnderrangeActive);
    QCOMPARE(state->AlarmHi, 3.0);
    QCOMPARE(state->AlarmLo, 1.0);

    speaker.spoken.clear();
    RepeatAlarms(*state, speaker);
    QVERIFY(!CheckAlarms(*state, 153, speaker));
    QVERIFY(speaker.spoken.isEmpty());

    // Setting a threshold again arms both checks; the condition still holds.
    state->AlarmHi = 3.0;
    state->AlarmMode = true;
    QVERIFY(CheckAlarms(*state, 153, speaker));
    QCOMPARE(speaker.spoken, Overrange);
    QVERIFY(!state->UnderrangeActive);
}

void TestAlarmsChecks::refusedAnnouncementIsRetriedAndLeavesTimerOff()
{
    state->AlarmHi = 3.0;
    state->AlarmLo = 1.0;
    state->AlarmMode = true;
    FakeSpeaker speaker;
    speaker.failing = true;

    QVERIFY(!CheckAlarms(*state, 153, speaker));
    QVERIFY(!state->OverrangeActive);
    QVERIFY(!CheckAlarms(*state, 153, speaker));
    QCOMPARE(speaker.failures, 2);

    speaker.failing = false;
    QVERIFY(CheckAlarms(*state, 153, speaker));
    QVERIFY(state->OverrangeActive);
    QCOMPARE(speaker.spoken, Overrange);

    // A refused LO announcement does not undo the latched HI alarm, which
    // still asks for the timer.
    speaker.failing = true;
    state->AlarmLo = 4.0;
    QVERIFY(CheckAlarms(*state, 153, speaker));
    QVERIFY(!state->UnderrangeActive);
    QCOMPARE(speaker.failures, 3);
}

void TestAlarmsChecks::spokenValueText_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<QString>("text");

    QTest::newRow("128, point") << 128 << 0.01965 << QChar('.') << "2.52";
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
    for (int tick = 0; tick < 4; ++tick)
        SpeakValue(*state, 128, QChar(','), speaker);
    QCOMPARE(speaker.spoken, QStringList{"2.52"});
    QCOMPARE(state->LastSpoken, QStringLiteral("2.52"));

    SpeakValue(*state, 129, QChar(','), speaker);
    SpeakValue(*state, 129, QChar(','), speaker);
    SpeakValue(*state, 128, QChar(','), speaker);
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.53", "2.52"}));
}

void TestAlarmsChecks::busySpeakerGetsNoValueUntilFree()
{
    FakeSpeaker speaker;
    speaker.holdPhrases = true;
    SpeakValue(*state, 128, QChar('.'), speaker);
    QVERIFY(speaker.isBusy());

    SpeakValue(*state, 129, QChar('.'), speaker);
    SpeakValue(*state, 130, QChar('.'), speaker);
    QCOMPARE(speaker.spoken, QStringList{"2.52"});
    QCOMPARE(state->LastSpoken, QStringLiteral("2.52"));

    speaker.finishAll();
    SpeakValue(*state, 130, QChar('.'), speaker);
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.55"}));
    QCOMPARE(state->LastSpoken, QStringLiteral("2.55"));
}

void TestAlarmsChecks::refusedValueLeavesLastSpoken()
{
    FakeSpeaker speaker;
    SpeakValue(*state, 128, QChar('.'), speaker);
    speaker.failing = true;
    SpeakValue(*state, 129, QChar('.'), speaker);
    QCOMPARE(state->LastSpoken, QStringLiteral("2.52"));
    QCOMPARE(speaker.failures, 1);

    speaker.failing = false;
    SpeakValue(*state, 129, QChar('.'), speaker);
    QCOMPARE(speaker.spoken, (QStringList{"2.52", "2.53"}));
    QCOMPARE(state->LastSpoken, QStringLiteral("2.53"));
}

void TestAlarmsChecks::failureIsReportedOnceUntilSpeechWorks()
{
    SpeechFailureReporter reporter;
    QVERIFY(reporter.failed());
    QVERIFY(!reporter.failed());
    QVERIFY(!reporter.failed());
    reporter.succeeded();
    reporter.succeeded();
    QVERIFY(reporter.failed());
    QVERIFY(!reporter.failed());
}

QTEST_GUILESS_MAIN(TestAlarmsChecks)
#include "tst_alarms_checks.moc"
