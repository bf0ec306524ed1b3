#pragma once
// Alarm and overrange decisions of the display tick, and the spoken value.
// Speech goes through a Speaker; a flag that records an announcement changes
// only once the speaker has accepted the phrases.

#include "module_state.h"
#include "speaker.h"

#include <QChar>
#include <QString>

namespace lumetra {

constexpr int OverrangeLimit = 253;
constexpr int AlarmRepeatMs = 15000;

inline const QString PhraseChannel1 = QStringLiteral("channel 1");
inline const QString PhraseOverrange = QStringLiteral("overrange");
inline const QString PhraseUnderrange = QStringLiteral("underrange");
inline const QString PhraseMissingInterface = QStringLiteral("missing interface");
inline const QString PhraseInterfaceConnected = QStringLiteral("interface connected");

// Any channel above 253.
bool IsOverrange(const SampleRecord& record);

// HI and LO checks for channel 1 in calibrated volts (raw x CalFactor), HI
// first. A tripped alarm is announced once; its flag is set only when the
// speaker accepted, so a refused announcement is tried again next time.
// Does nothing while AlarmMode is off. Returns true when the repetition timer
// is to be enabled (an alarm tripped in this call and is latched).
bool CheckAlarms(ModuleState& state, int rawCh1, Speaker& speaker);

// Timer2: repeats the announcements of the tripped alarms.
void RepeatAlarms(const ModuleState& state, Speaker& speaker);

// "NO Alarm": AlarmMode, OverrangeActive, UnderrangeActive := false.
void ClearAlarms(ModuleState& state);

// Text of the spoken value: the volts text of channel 1 with '.' in place of the separator ("2.52").
QString SpokenValueText(int rawCh1, double calFactor, QChar sep);

// Speaks the value when it changed since LastSpoken and nothing is being spoken.
void SpeakValue(ModuleState& state, int rawCh1, QChar sep, Speaker& speaker);

}  // namespace lumetra
