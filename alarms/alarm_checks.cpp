/*
 * Decides at each check which of channel 1's alarms to announce, and latches them in callbacks
 * handed over with the announcement. The repeat and clear functions work on the same latches, and
 * the spoken value follows the same pattern with the last spoken text in place of a latch. The
 * callbacks keep a reference to the Alarms object, so it must outlive every pending announcement.
 */
#include "alarm_checks.h"

#include "alarm_display.h"
#include "number_format.h"

namespace lumetra {

namespace {

bool AlarmLatched(const Alarms& alarms, AlarmSide side)
{
    return side == AlarmSide::Hi ? alarms.OverrangeActive : alarms.UnderrangeActive;
}

// One alarm: announced when it trips and is not yet latched; it latches once
// the announcement has been spoken.
void CheckOne(Alarms& alarms, AlarmSide side, bool tripped, Announcer& announcer)
{
    // A latched side is left to RepeatAlarms. A reading back within the limit does not reset the
    // latch here; ClearAlarms does.
    if (!tripped || AlarmLatched(alarms, side))
        return;
    const bool hi = side == AlarmSide::Hi;
    announcer.announce(hi ? Announcer::Kind::Overrange : Announcer::Kind::Underrange,
                       {PhraseChannel1, hi ? PhraseOverrange : PhraseUnderrange},
                       [&alarms, side] { LatchSpokenAlarm(alarms, side); });
}

}  // namespace

void SetAlarmThreshold(Alarms& alarms, AlarmSide side, double volts)
{
    (side == AlarmSide::Hi ? alarms.AlarmHi : alarms.AlarmLo) = volts;
    alarms.AlarmMode = true;
}

void LatchSpokenAlarm(Alarms& alarms, AlarmSide side)
{
    if (alarms.AlarmMode)
        (side == AlarmSide::Hi ? alarms.OverrangeActive : alarms.UnderrangeActive) = true;
}

bool AtTopOfRange(const SampleRecord& record)
{
    // The comparison is strict: a reading of 253 does not count, 254 does.
    return record.Ch1 > TopOfRangeLimit || record.Ch2 > TopOfRangeLimit || record.Ch3 > TopOfRangeLimit
           || record.Ch4 > TopOfRangeLimit;
}

bool CheckAlarms(Alarms& alarms, const Calibration& calibration, int rawCh1, Announcer& announcer)
{
    if (!alarms.AlarmMode)
        return false;
    const AlarmMarks beyond = CurrentAlarmMarks(alarms, calibration, rawCh1);
    CheckOne(alarms, AlarmSide::Hi, beyond.overHi, announcer);
    CheckOne(alarms, AlarmSide::Lo, beyond.underLo, announcer);
    // Reads the latches, not the marks: a newly tripped alarm does not count until its latch is
    // set, and a latched one still counts after the reading has returned to range.
    return alarms.OverrangeActive || alarms.UnderrangeActive;
}

void RepeatAlarms(const Alarms& alarms, Announcer& announcer)
{
    if (alarms.OverrangeActive)
        announcer.announce(Announcer::Kind::Overrange, {PhraseChannel1, PhraseOverrange});
    if (alarms.UnderrangeActive)
        announcer.announce(Announcer::Kind::Underrange, {PhraseChannel1, PhraseUnderrange});
}

void ClearAlarms(Alarms& alarms, Announcer& announcer)
{
    // With the mode off, a callback that still runs after this latches nothing.
    alarms.AlarmMode = false;
    alarms.OverrangeActive = false;
    alarms.UnderrangeActive = false;
    announcer.dropAlarms();
}

QString SpokenValueText(int rawCh1, double calFactor, QChar sep)
{
    // With ',' as separator, raw 126 and a factor of 0.02 give "2,52", which becomes "2.52".
    QString text = FormatFixed(rawCh1 * calFactor, 2, sep);
    if (sep != QLatin1Char('.'))
        text.replace(sep, QLatin1Char('.'));
    return text;
}

void SpeakValue(Alarms& alarms, const Calibration& calibration, int rawCh1, QChar sep, Announcer& announcer)
{
    const QString text = SpokenValueText(rawCh1, calibration.CalFactor, sep);
    // Texts are compared, not readings, so a change that vanishes in rounding to two decimals
    // stays silent. While the announcer is busy the value is skipped rather than queued, and a
    // later call speaks the reading of that moment.
    if (text == alarms.LastSpoken || announcer.isBusy())
        return;
    announcer.announce(Announcer::Kind::Value, {text}, [&alarms, text] { NoteSpokenValue(alarms, text); });
}

void NoteSpokenValue(Alarms& alarms, const QString& text)
{
    alarms.LastSpoken = text;
}

}  // namespace lumetra
