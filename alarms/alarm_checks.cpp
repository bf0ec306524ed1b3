#include "alarm_checks.h"

#include "number_format.h"

namespace lumetra {

namespace {

// One alarm: announces when it trips and is not yet latched; the latch is set
// only when the speaker took the announcement.
bool CheckOne(bool tripped, bool& active, const QString& phrase, Speaker& speaker)
{
    if (!tripped)
        return false;
    if (!active && speaker.say({PhraseChannel1, phrase}))
        active = true;
    return active;
}

}  // namespace

bool IsOverrange(const SampleRecord& record)
{
    return record.Ch1 > OverrangeLimit || record.Ch2 > OverrangeLimit || record.Ch3 > OverrangeLimit
           || record.Ch4 > OverrangeLimit;
}

bool CheckAlarms(ModuleState& state, int rawCh1, Speaker& speaker)
{
    if (!state.AlarmMode)
        return false;
    const double volts = rawCh1 * state.CalFactor;
    const bool hi = CheckOne(volts > state.AlarmHi, state.OverrangeActive, PhraseOverrange, speaker);
    const bool lo = CheckOne(volts < state.AlarmLo, state.UnderrangeActive, PhraseUnderrange, speaker);
    return hi || lo;
}

void RepeatAlarms(const ModuleState& state, Speaker& speaker)
{
    if (state.OverrangeActive)
        speaker.say({PhraseChannel1, PhraseOverrange});
    if (state.UnderrangeActive)
        speaker.say({PhraseChannel1, PhraseUnderrange});
}

void ClearAlarms(ModuleState& state)
{
    state.AlarmMode = false;
    state.OverrangeActive = false;
    state.UnderrangeActive = false;
}

QString SpokenValueText(int rawCh1, double calFactor, QChar sep)
{
    QString text = FormatFixed(rawCh1 * calFactor, 2, sep);
    if (sep != QLatin1Char('.'))
        text.replace(sep, QLatin1Char('.'));
    return text;
}

void SpeakValue(ModuleState& state, int rawCh1, QChar sep, Speaker& speaker)
{
    const QString text = SpokenValueText(rawCh1, state.CalFactor, sep);
    if (text == state.LastSpoken || speaker.isBusy())
        return;
    if (speaker.say({text}))
        state.LastSpoken = text;
}

}  // namespace lumetra
