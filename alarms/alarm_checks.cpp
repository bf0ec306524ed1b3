#include "alarm_checks.h"

#include "alarm_display.h"
#include "number_format.h"

namespace lumetra {

namespace {

bool AlarmLatched(const ModuleState& state, AlarmSide side)
{
    return side == AlarmSide::Hi ? state.OverrangeActive : state.UnderrangeActive;
}

// One alarm: announced when it trips and is not yet latched; it latches once
// the announcement has been spoken.
void CheckOne(ModuleState& state, AlarmSide side, bool tripped, Announcer& announcer)
{
    if (!tripped || AlarmLatched(state, side))
        return;
    const bool hi = side == AlarmSide::Hi;
    announcer.announce(hi ? Announcer::Kind::Overrange : Announcer::Kind::Underrange,
                       {PhraseChannel1, hi ? PhraseOverrange : PhraseUnderrange},
                       [&state, side] { LatchSpokenAlarm(state, side); });
}

}  // namespace

void SetAlarmThreshold(ModuleState& state, AlarmSide side, double volts)
{
    (side == AlarmSide::Hi ? state.AlarmHi : state.AlarmLo) = volts;
    state.AlarmMode = true;
}

void LatchSpokenAlarm(ModuleState& state, AlarmSide side)
{
    if (state.AlarmMode)
        (side == AlarmSide::Hi ? state.OverrangeActive : state.UnderrangeActive) = true;
}

bool AtTopOfRange(const SampleRecord& record)
{
    return record.Ch1 > TopOfRangeLimit || record.Ch2 > TopOfRangeLimit || record.Ch3 > TopOfRangeLimit
           || record.Ch4 > TopOfRangeLimit;
}

bool CheckAlarms(ModuleState& state, int rawCh1, Announcer& announcer)
{
    if (!state.AlarmMode)
        return false;
    const AlarmMarks beyond = CurrentAlarmMarks(state, rawCh1);
    CheckOne(state, AlarmSide::Hi, beyond.overHi, announcer);
    CheckOne(state, AlarmSide::Lo, beyond.underLo, announcer);
    return state.OverrangeActive || state.UnderrangeActive;
}

void RepeatAlarms(const ModuleState& state, Announcer& announcer)
{
    if (state.OverrangeActive)
        announcer.announce(Announcer::Kind::Overrange, {PhraseChannel1, PhraseOverrange});
    if (state.UnderrangeActive)
        announcer.announce(Announcer::Kind::Underrange, {PhraseChannel1, PhraseUnderrange});
}

void ClearAlarms(ModuleState& state, Announcer& announcer)
{
    state.AlarmMode = false;
    state.OverrangeActive = false;
    state.UnderrangeActive = false;
    announcer.dropAlarms();
}

QString SpokenValueText(int rawCh1, double calFactor, QChar sep)
{
    QString text = FormatFixed(rawCh1 * calFactor, 2, sep);
    if (sep != QLatin1Char('.'))
        text.replace(sep, QLatin1Char('.'));
    return text;
}

void SpeakValue(ModuleState& state, int rawCh1, QChar sep, Announcer& announcer)
{
    const QString text = SpokenValueText(rawCh1, state.CalFactor, sep);
    if (text == state.LastSpoken || announcer.isBusy())
        return;
    announcer.announce(Announcer::Kind::Value, {text}, [&state, text] { NoteSpokenValue(state, text); });
}

void NoteSpokenValue(ModuleState& state, const QString& text)
{
    state.LastSpoken = text;
}

}  // namespace lumetra
