#pragma once
// Alarm and top-of-range decisions of the display tick, and the spoken value.
// "Overrange" names the HI alarm here (spoken "channel 1, overrange", latched
// in OverrangeActive); the lamp beside the label "OVERRANGE" shows a reading
// at the top of the converter's range (AtTopOfRange).
// Speech goes through the Announcer; a flag that records an announcement
// (OverrangeActive, UnderrangeActive, LastSpoken) changes only once the
// announcement has been spoken, so one that was refused or failed is asked
// for again at the next occasion.
//
// State written here: AlarmMode, AlarmHi, AlarmLo (SetAlarmThreshold,
// ClearAlarms), OverrangeActive, UnderrangeActive (LatchSpokenAlarm,
// ClearAlarms) and LastSpoken (NoteSpokenValue). The two writers the announcer
// calls back run when an announcement has been spoken, not when it was asked for.

#include "announcer.h"
#include "module_state.h"

#include <QChar>
#include <QString>

namespace lumetra {

constexpr int TopOfRangeLimit = 253;  // a raw reading above it lights the top-of-range lamp
constexpr int AlarmRepeatMs = 15000;

inline const QString PhraseChannel1 = QStringLiteral("channel 1");
inline const QString PhraseOverrange = QStringLiteral("overrange");
inline const QString PhraseUnderrange = QStringLiteral("underrange");

enum class AlarmSide { Hi, Lo };

// A threshold typed in the alarm menu: AlarmHi or AlarmLo := volts, and the
// alarms are on (AlarmMode).
void SetAlarmThreshold(Alarms& alarms, AlarmSide side, double volts);

// The spoken alarm announcement of that side was heard out: its latch
// (OverrangeActive for HI, UnderrangeActive for LO) := true, unless "NO Alarm"
// switched the alarms off meanwhile. CheckAlarms hands it to the announcer.
void LatchSpokenAlarm(Alarms& alarms, AlarmSide side);

// Any channel above TopOfRangeLimit: the top-of-range lamp (Image7) lights.
bool AtTopOfRange(const SampleRecord& record);

// HI and LO checks for channel 1 in calibrated volts (raw x CalFactor), HI
// first. A tripped alarm that is not latched is announced; its flag latches
// when the announcement has been spoken (while AlarmMode is still on). Until
// then every check asks again, which the announcer ignores while the
// announcement is pending, so a failed one is tried at the next check.
// Does nothing while AlarmMode is off. Returns true while an alarm is latched:
// the repetition timer is to run.
bool CheckAlarms(Alarms& alarms, const Calibration& calibration, int rawCh1, Announcer& announcer);

// Timer2: repeats the announcements of the latched alarms; one still pending
// from before is not queued again.
void RepeatAlarms(const Alarms& alarms, Announcer& announcer);

// "NO Alarm": AlarmMode, OverrangeActive, UnderrangeActive := false, and the
// alarm phrases not yet spoken are dropped.
void ClearAlarms(Alarms& alarms, Announcer& announcer);

// Text of the spoken value: the volts text of channel 1 with '.' in place of the separator ("2.52").
QString SpokenValueText(int rawCh1, double calFactor, QChar sep);

// Speaks the value when it changed since LastSpoken and nothing waits or is
// being spoken; LastSpoken takes the text once it has been spoken.
void SpeakValue(Alarms& alarms, const Calibration& calibration, int rawCh1, QChar sep, Announcer& announcer);

// The spoken value was heard out: LastSpoken := text. SpeakValue hands it to
// the announcer.
void NoteSpokenValue(Alarms& alarms, const QString& text);

}  // namespace lumetra
