#pragma once
// "Start on a trigger" as the user sets it: off (REC starts at once), or a
// channel crossing a level, with hysteresis, records kept from before the
// trigger and a delay after it. What is wrong with a setting and how the
// window names it are said here, in the window's German.

#include "trigger_level.h"
#include "units.h"

#include <QChar>
#include <QString>

#include <optional>

namespace lumetra {

constexpr int DefaultHysteresisSteps = 2;
constexpr int MaxHysteresisSteps = 20;
constexpr double MaxTriggerDelaySeconds = 3600.0;

struct TriggerSetting {
    bool on = false;
    int channel = 1;  // 1..4
    TriggerCondition condition = TriggerCondition::RisesAbove;
    double level = 0.0;  // in the channel's shown unit
    int hysteresisSteps = DefaultHysteresisSteps;
    int preTriggerRecords = 0;  // 0 .. record count - 1
    double delaySeconds = 0.0;
};

// What a setting is judged against: the run it would start and how the
// readouts show the channel.
struct TriggerContext {
    int recordCount = 0;
    double calFactor = 0.0;
    Unit unitMenu = Unit::Volt;
    QChar decimalSeparator = QLatin1Char('.');
};

// Why a setting cannot be used, as a value: what is wrong and the figures
// that say it. Each client words it.
struct TriggerFault {
    enum class Code {
        Channel,          // not CH1..CH4
        LevelNotNumber,   // the level is no finite number
        Hysteresis,       // not 0..MaxHysteresisSteps
        PreTrigger,       // not 0..limit
        NoPreTrigger,     // a run too short for any (limit: its record count)
        Delay,            // not 0..MaxTriggerDelaySeconds
        Factor,           // no level can be placed with this calibration factor
        BeyondRange,      // the channel never gets past the level: `end` is as far as it goes
        NeverOtherSide,   // the channel is never on the far side of the level
        HysteresisTooWide,  // it cannot get the hysteresis beyond the level on the far side
    };
    Code code = Code::Channel;
    int channel = 1;
    bool rises = true;
    Unit shownUnit = Unit::Volt;
    double level = 0.0;    // as set, in shownUnit
    double end = 0.0;      // BeyondRange: the channel's highest (rising) or lowest reading
    int limit = 0;         // PreTrigger: the most; NoPreTrigger: the record count
    int hysteresisSteps = 0;
    double calFactor = 0.0;
};

// What is wrong with `setting`; nothing when it can be used (a setting that
// is off always can). A level the channel can never cross, or never leave by
// the hysteresis on the far side, is refused: the run would wait for ever.
std::optional<TriggerFault> TriggerSettingFault(const TriggerSetting& setting, const TriggerContext& context);

// The fault as one German sentence for the window.
QString TriggerFaultText(const TriggerFault& fault, QChar sep);

// TriggerFaultText of TriggerSettingFault, with the context's separator.
std::optional<QString> TriggerSettingProblem(const TriggerSetting& setting, const TriggerContext& context);

// The level placed on the channel's raw codes, with the readouts' conversion.
RawLevel PlaceLevel(const TriggerSetting& setting, double calFactor, Unit unitMenu);

// A level as the readouts write a value of that unit: "2,50 V", "25,0°C".
QString LevelText(double level, Unit shownUnit, QChar sep);

// The setting in a few words for the window: "CH1 steigt über 2,50 V";
// "Aus" when it is off.
QString TriggerDescription(const TriggerSetting& setting, Unit unitMenu, QChar sep);

// What the window says when the trigger came before the ring was full: `kept`
// of the `asked` pre-trigger records start the run. Empty when none is missing.
QString PreTriggerShortText(int kept, int asked);

}  // namespace lumetra
