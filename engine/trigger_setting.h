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

// Why `setting` cannot be used, as one German sentence for the window;
// nothing when it can (a setting that is off always can). A level the
// channel can never cross, or never leave by the hysteresis on the far side,
// is refused: the run would wait for ever.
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
