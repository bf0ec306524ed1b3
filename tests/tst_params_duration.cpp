// The interval either-or rule, the record count and the planned run duration.
#include "duration.h"
#include "protocol.h"

#include <QtTest>

#include <memory>

using namespace lumetra;

namespace {

// RunDuration in whole seconds (it counts days).
long long RunDurationSeconds(const ModuleState& state)
{
    // Rounded, because a whole number of seconds divided by 86400 and multiplied back need not
    // come out whole in a double.
    return qRound64(state.interval.RunDuration * 86400.0);
}

}  // namespace

// The tests edit an Interval through the setters and check three things that must agree: the
// stored fields, the returned texts and the duration worked out from them.
class TestParamsDuration : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row, so every one starts from the
    // default state and no edit leaks into the next.
    void init() { state_ = std::make_unique<ModuleState>(); }

    void plannedDuration_data();
    void plannedDuration();
    void slowModeKeepsRunDuration();
    void intervalEditingSequence();
    void millisecondsIgnoredWhileWholeSecondsSet_data();
    void millisecondsIgnoredWhileWholeSecondsSet();
    void minutesAndSecondsTogether();
    void recordCountSetsDuration();
    void recAndSingleShotFollowTheRule();

private:
    // Several tests rely on its defaults of 200 ms and 300 records, which make 60 s.
    std::unique_ptr<ModuleState> state_;
};

// The expected seconds are the interval times the count, rounded to whole seconds with ties going
// to the even number. The LL suffixes are needed because a streamed value must have exactly the
// column's type.
void TestParamsDuration::plannedDuration_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("sec");
    QTest::addColumn<int>("count");
    QTest::addColumn<long long>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("start values") << 200 << 0 << 0 << 300 << 60LL << "MESSDAUER: 00:01:00";
    QTest::newRow("0.1 s rounds down") << 10 << 0 << 0 << 10 << 0LL << "MESSDAUER: 00:00:00";
    QTest::newRow("0.5 s to even 0") << 50 << 0 << 0 << 10 << 0LL << "MESSDAUER: 00:00:00";
    QTest::newRow("1.5 s to even 2") << 150 << 0 << 0 << 10 << 2LL << "MESSDAUER: 00:00:02";
    // 250 ms × 10 = 2.5 s; rounding halves up would give 3, so this row together with the 1.5 s
    // one tells the two rules apart.
    QTest::newRow("2.5 s to even 2") << 250 << 0 << 0 << 10 << 2LL << "MESSDAUER: 00:00:02";
    // 90 ms × 650 is 58.5 s on paper, a tie that would go to 58. The expected 59 holds the
    // calculation to an interval slightly above 0.09 s, so reordering the arithmetic or changing
    // its number type can break this row.
    QTest::newRow("0.09 above its value") << 90 << 0 << 0 << 650 << 59LL << "MESSDAUER: 00:00:59";
    QTest::newRow("longest fast run") << 990 << 0 << 0 << 32000 << 31680LL << "MESSDAUER: 08:48:00";
    QTest::newRow("whole seconds") << 0 << 0 << 1 << 300 << 300LL << "MESSDAUER: 00:05:00";
    QTest::newRow("minutes and seconds") << 0 << 1 << 30 << 10 << 900LL << "MESSDAUER: 00:15:00";
    // 3599 s × 32000 = 115168000 s, which is 31991 h 6 min 40 s: the hours run on past 99 and are
    // not turned into days.
    QTest::newRow("hours beyond two digits")
        << 0 << 59 << 59 << 32000 << 115168000LL << "MESSDAUER: 31991:06:40";
    QTest::newRow("zero interval") << 0 << 0 << 0 << 300 << 0LL << "MESSDAUER: 00:00:00";
}

void TestParamsDuration::plannedDuration()
{
    QFETCH(int, ms);
    QFETCH(int, min);
    QFETCH(int, sec);
    QFETCH(int, count);
    QFETCH(long long, seconds);
    QFETCH(QString, text);

    QCOMPARE(PlannedSeconds(ms, min, sec, count), seconds);

    state_->interval.IntervalMs = ms;
    state_->interval.IntervalMin = min;
    state_->interval.IntervalSec = sec;
    state_->interval.RecordCount = count;
    // Slow mode has to be off here, since with it on UpdatePlannedDuration leaves RunDuration
    // alone and the last check would fail.
    state_->interval.SlowMode = false;
    QCOMPARE(UpdatePlannedDuration(state_->interval), text);
    QCOMPARE(state_->interval.TotalSeconds, double(seconds));
    // One second more than the duration shown.
    QCOMPARE(RunDurationSeconds(*state_), seconds + 1);
}

void TestParamsDuration::slowModeKeepsRunDuration()
{
    // 123 s is a marker that the planned 600 s (2 s × 300 records) cannot produce, so finding it
    // afterwards shows RunDuration was not written.
    state_->interval.RunDuration = 123.0 / 86400.0;
    state_->interval.SlowMode = true;
    state_->interval.IntervalMs = 0;
    state_->interval.IntervalSec = 2;
    QCOMPARE(UpdatePlannedDuration(state_->interval), QStringLiteral("MESSDAUER: 00:10:00"));
    QCOMPARE(state_->interval.TotalSeconds, 600.0);
    QCOMPARE(RunDurationSeconds(*state_), 123LL);
}

// One chain of edits on the same state, in the order a user would make them; each step's
// expectations depend on what the steps before it left behind.
void TestParamsDuration::intervalEditingSequence()
{
    ModuleState& s = *state_;
    QCOMPARE(UpdatePlannedDuration(s.interval), QStringLiteral("MESSDAUER: 00:01:00"));
    // 60 s planned plus the one extra second; this value must outlast the slow-mode edits that
    // follow.
    QCOMPARE(RunDurationSeconds(s), 61LL);

    // Seconds up to 1: milliseconds give way, slow mode, RunDuration untouched.
    IntervalView view = SetSeconds(s.interval, 1);
    QVERIFY(view.changed);
    QCOMPARE(view.secondsText, QStringLiteral("1"));
    QCOMPARE(view.millisecondsText, QStringLiteral("000"));
    // The view leaves empty the text of a field the edit did not touch: minutes here, seconds
    // after SetMinutes.
    QVERIFY(view.minutesText.isEmpty());
    QVERIFY(!view.millisecondsEnabled);
    QCOMPARE(view.durationText, QStringLiteral("MESSDAUER: 00:05:00"));
    QCOMPARE(s.interval.IntervalSec, 1);
    QCOMPARE(s.interval.IntervalMs, 0);
    QVERIFY(s.interval.SlowMode);
    QCOMPARE(s.interval.TotalSeconds, 300.0);
    QCOMPARE(RunDurationSeconds(s), 61LL);

    // Back to 0: a zero interval; the milliseconds do not come back.
    view = SetSeconds(s.interval, 0);
    QCOMPARE(view.secondsText, QStringLiteral("0"));
    QCOMPARE(view.millisecondsText, QStringLiteral("000"));
    QVERIFY(view.millisecondsEnabled);
    QCOMPARE(view.durationText, QStringLiteral("MESSDAUER: 00:00:00"));
    QCOMPARE(s.interval.IntervalMs, 0);
    // Slow mode hangs on the milliseconds being 0, not on whole seconds being set, so it stays on
    // at a zero interval.
    QVERIFY(s.interval.SlowMode);

    // The millisecond up-down kept its position 200; one click up gives 210.
    view = SetMilliseconds(s.interval, 210);
    QVERIFY(view.changed);
    QCOMPARE(view.millisecondsText, QStringLiteral("210"));
    QCOMPARE(view.durationText, QStringLiteral("MESSDAUER: 00:01:03"));
    QCOMPARE(s.interval.IntervalMs, 210);
    QVERIFY(!s.interval.SlowMode);
    QCOMPARE(s.interval.TotalSeconds, 63.0);
    // With slow mode off, RunDuration is written again: 210 ms × 300 = 63 s, plus one.
    QCOMPARE(RunDurationSeconds(s), 64LL);
}

void TestParamsDuration::millisecondsIgnoredWhileWholeSecondsSet_data()
{
    QTest::addColumn<bool>("useMinutes");
    QTest::newRow("seconds set") << false;
    QTest::newRow("minutes set") << true;
}

void TestParamsDuration::millisecondsIgnoredWhileWholeSecondsSet()
{
    QFETCH(bool, useMinutes);
    ModuleState& s = *state_;
    const IntervalView first = useMinutes ? SetMinutes(s.interval, 2) : SetSeconds(s.interval, 5);
    // Taken after the first edit, so the comparisons below show what the refused millisecond edit
    // alone changes, which must be nothing.
    const double total = s.interval.TotalSeconds;
    const double run = s.interval.RunDuration;

    const IntervalView view = SetMilliseconds(s.interval, 300);
    QVERIFY(!view.changed);
    QCOMPARE(s.interval.IntervalMs, 0);
    QVERIFY(s.interval.SlowMode);
    QCOMPARE(s.interval.TotalSeconds, total);
    QCOMPARE(s.interval.RunDuration, run);
    QCOMPARE(first.millisecondsText, QStringLiteral("000"));
}

void TestParamsDuration::minutesAndSecondsTogether()
{
    ModuleState& s = *state_;
    IntervalView view = SetMinutes(s.interval, 5);
    QCOMPARE(view.minutesText, QStringLiteral("5"));
    QVERIFY(view.secondsText.isEmpty());
    QVERIFY(!view.millisecondsEnabled);
    // 5 min × 300 records = 1500 min, or 25 h.
    QCOMPARE(view.durationText, QStringLiteral("MESSDAUER: 25:00:00"));

    view = SetSeconds(s.interval, 59);
    QCOMPARE(view.secondsText, QStringLiteral("59"));
    // 359 s × 300 = 107700 s: the minutes and seconds add up, neither replaces the other.
    QCOMPARE(view.durationText, QStringLiteral("MESSDAUER: 29:55:00"));

    // Minutes back to 0 while seconds remain: milliseconds stay locked.
    view = SetMinutes(s.interval, 0);
    QCOMPARE(view.minutesText, QStringLiteral("0"));
    QVERIFY(!view.millisecondsEnabled);
    QCOMPARE(view.durationText, QStringLiteral("MESSDAUER: 04:55:00"));
    QCOMPARE(s.interval.IntervalMs, 0);
    QVERIFY(!SetMilliseconds(s.interval, 500).changed);
}

void TestParamsDuration::recordCountSetsDuration()
{
    ModuleState& s = *state_;
    QCOMPARE(SetRecordCountAndDuration(s.interval, 310), QStringLiteral("MESSDAUER: 00:01:02"));
    QCOMPARE(s.interval.RecordCount, 310);
    QCOMPARE(s.interval.TotalSeconds, 62.0);
    QCOMPARE(RunDurationSeconds(s), 63LL);

    // 32000 × 200 ms = 6400 s.
    QCOMPARE(SetRecordCountAndDuration(s.interval, 32000), QStringLiteral("MESSDAUER: 01:46:40"));
}

// REC applies the slow-mode rule once more, whatever the edits left; after a
// single shot the count is the burst's.
void TestParamsDuration::recAndSingleShotFollowTheRule()
{
    Interval interval;
    interval.IntervalMs = 0;
    interval.IntervalSec = 5;
    // Set against the rule on purpose, so that ApplySlowModeRule has something to correct.
    interval.SlowMode = false;
    ApplySlowModeRule(interval);
    QVERIFY(interval.SlowMode);
    // IntervalSec is still 5: milliseconds other than 0 end slow mode even beside whole seconds.
    interval.IntervalMs = 20;
    ApplySlowModeRule(interval);
    QVERIFY(!interval.SlowMode);

    interval.RecordCount = 300;
    TakeSingleShotCount(interval);
    QCOMPARE(interval.RecordCount, SingleShotCount);
}

QTEST_GUILESS_MAIN(TestParamsDuration)
#include "tst_params_duration.moc"
