/*
 * Judges a trigger setting and puts it into German words, holding no state of its own.
 * TriggerSettingProblem goes from plain range checks to UnreachableLevel, which places the level
 * on the raw codes and asks whether some code can fire and some code can arm. The order matters:
 * that last step needs a valid channel, a finite level and a positive factor, and the first
 * problem found is the one reported.
 */
#include "trigger_setting.h"

#include "number_format.h"

#include <cmath>

namespace lumetra {

namespace {

constexpr int ChannelCount = 4;
constexpr int FactorDecimals = 5;

QString ChannelName(int channel)
{
    return QStringLiteral("CH%1").arg(channel);
}

QString ConditionWords(TriggerCondition condition)
{
    return condition == TriggerCondition::RisesAbove ? QStringLiteral("steigt über") : QStringLiteral("fällt unter");
}

QString StepsText(int steps)
{
    return steps == 1 ? QStringLiteral("1 Stufe") : QStringLiteral("%1 Stufen").arg(steps);
}

// The setting cannot happen on the channel's codes: why, or nothing.
std::optional<QString> UnreachableLevel(const TriggerSetting& setting, const TriggerContext& context)
{
    const Unit unit = ShownUnitOfChannel(setting.channel, context.unitMenu);
    const RawLevel level = PlaceLevel(setting, context.calFactor, context.unitMenu);
    const QString channel = ChannelName(setting.channel);
    const QString levelText = LevelText(setting.level, unit, context.decimalSeparator);
    const QString never = QStringLiteral("Der Trigger würde nie auslösen: ");
    const bool rises = setting.condition == TriggerCondition::RisesAbove;

    // With a factor of 0.02 in volts, code 255 shows 5.10, so a rise above 6.00 leaves no code to
    // fire. The text names that end value.
    if (!CanFire(setting.condition, level)) {
        const int end = rises ? HighestCode : LowestCode;
        const QString endText = LevelText(ShownValue(end, context.calFactor, unit), unit, context.decimalSeparator);
        return never + (rises ? QStringLiteral("%1 zeigt höchstens %2.") : QStringLiteral("%1 zeigt mindestens %2."))
                           .arg(channel, endText);
    }
    // A rise with codeBelow 1 and 2 steps of hysteresis needs a code of -1 or less, so it cannot
    // arm. With 0 steps codes 0 and 1 would do, so the hysteresis is named as the cause.
    if (!CanArm(setting.condition, level, setting.hysteresisSteps)) {
        // Without hysteresis only a level beyond the end of the range keeps
        // the signal from the far side.
        if (!CanArm(setting.condition, level, 0))
            return never + QStringLiteral("%1 liegt nie %2 %3.")
                               .arg(channel, rises ? QStringLiteral("unter") : QStringLiteral("über"), levelText);
        return never
               + QStringLiteral("%1 kann nicht um %2 Hysterese %3 %4 %5. Bitte die Schwelle %6 oder die Hysterese "
                                "kleiner wählen.")
                     .arg(channel, StepsText(setting.hysteresisSteps),
                          rises ? QStringLiteral("unter") : QStringLiteral("über"), levelText,
                          rises ? QStringLiteral("fallen") : QStringLiteral("steigen"),
                          rises ? QStringLiteral("höher") : QStringLiteral("niedriger"));
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> TriggerSettingProblem(const TriggerSetting& setting, const TriggerContext& context)
{
    if (!setting.on)
        return std::nullopt;
    // Must come first: ShownUnitOfChannel gives a unit for any number, so a wrong channel would
    // pass unnoticed.
    if (setting.channel < 1 || setting.channel > ChannelCount)
        return QStringLiteral("Der Kanal muss CH1, CH2, CH3 oder CH4 sein.");
    // NaN compares false with every code's value and would be reported as a level out of reach.
    if (!std::isfinite(setting.level))
        return QStringLiteral("Die Schwelle muss eine Zahl sein.");
    if (setting.hysteresisSteps < 0 || setting.hysteresisSteps > MaxHysteresisSteps)
        return QStringLiteral("Die Hysterese muss zwischen 0 und %1 Stufen liegen.").arg(MaxHysteresisSteps);
    // One record is left for the trigger itself: 10 records allow 0 to 9 before it. A count of 0
    // gives -1, so even a pre-trigger of 0 is refused.
    const int maxPreTrigger = context.recordCount - 1;
    if (setting.preTriggerRecords < 0 || setting.preTriggerRecords > maxPreTrigger) {
        if (maxPreTrigger <= 0)
            return QStringLiteral("Bei %1 Datensatz ist kein Vortrigger möglich.").arg(context.recordCount);
        return QStringLiteral("Der Vortrigger muss zwischen 0 und %1 Datensätzen liegen.").arg(maxPreTrigger);
    }
    // Written as a negated range so that NaN is refused too.
    if (!(setting.delaySeconds >= 0.0 && setting.delaySeconds <= MaxTriggerDelaySeconds))
        return QStringLiteral("Die Verzögerung muss zwischen 0 und %1 s liegen.").arg(MaxTriggerDelaySeconds);
    // PlaceLevel answers such a factor with a level that is never crossed, and the message would
    // then blame the level.
    if (!(context.calFactor > 0.0))
        return QStringLiteral("Mit dem Kalibrierfaktor %1 lässt sich keine Schwelle setzen.")
            .arg(FormatFixed(context.calFactor, FactorDecimals, context.decimalSeparator));
    return UnreachableLevel(setting, context);
}

RawLevel PlaceLevel(const TriggerSetting& setting, double calFactor, Unit unitMenu)
{
    return PlaceLevel(setting.condition, setting.level, calFactor, ShownUnitOfChannel(setting.channel, unitMenu));
}

// The decimals are fixed, so 2.504 V reads "2,50 V" although the level is placed at 2.504.
QString LevelText(double level, Unit shownUnit, QChar sep)
{
    if (shownUnit == Unit::Volt)
        return FormatFixed(level, 2, sep) + QStringLiteral(" V");
    return FormatFixed(level, 1, sep) + QStringLiteral("°C");
}

QString TriggerDescription(const TriggerSetting& setting, Unit unitMenu, QChar sep)
{
    if (!setting.on)
        return QStringLiteral("Aus");
    return QStringLiteral("%1 %2 %3")
        .arg(ChannelName(setting.channel), ConditionWords(setting.condition),
             LevelText(setting.level, ShownUnitOfChannel(setting.channel, unitMenu), sep));
}

QString PreTriggerShortText(int kept, int asked)
{
    // Tested before the case of none kept, so that 0 of 0 gives no message.
    if (kept >= asked)
        return QString();
    if (kept <= 0)
        return QStringLiteral("Der Trigger kam vor dem ersten Vortrigger-Datensatz: der Lauf beginnt ohne Vortrigger.");
    // The first arg fills both %1: 3 of 5 reads "nach 3 von 5" and ends "mit diesen 3".
    return QStringLiteral("Der Trigger kam nach %1 von %2 Vortrigger-Datensätzen: der Lauf beginnt mit diesen %1.")
        .arg(kept)
        .arg(asked);
}

}  // namespace lumetra
