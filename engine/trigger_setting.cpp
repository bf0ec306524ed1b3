/*
 * Judges a trigger setting against the run and calibration it would be used with, and puts the
 * result into words. TriggerSettingFault checks the plain ranges first and then places the level
 * on the raw codes to see whether the trigger can arm and fire. It returns the first fault found,
 * as figures; TriggerFaultText makes the sentence from those figures alone. Both use the unit the
 * channel is shown in, so a message names the level as the user typed it.
 */
#include "trigger_setting.h"

#include "number_format.h"

#include <QCoreApplication>

#include <cmath>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(TriggerSetting)
};

constexpr int ChannelCount = 4;
constexpr int FactorDecimals = 5;

QString ChannelName(int channel)
{
    return QStringLiteral("CH%1").arg(channel);
}

QString ConditionWords(TriggerCondition condition)
{
    return condition == TriggerCondition::RisesAbove ? Texts::tr("steigt über") : Texts::tr("fällt unter");
}

QString StepsText(int steps)
{
    return steps == 1 ? Texts::tr("1 Stufe") : Texts::tr("%1 Stufen").arg(steps);
}

// Fills the figures every fault shares. The caller adds `end` or `limit` where the code needs
// them; otherwise they stay 0.
TriggerFault FaultOf(TriggerFault::Code code, const TriggerSetting& setting, const TriggerContext& context)
{
    TriggerFault fault;
    fault.code = code;
    fault.channel = setting.channel;
    fault.rises = setting.condition == TriggerCondition::RisesAbove;
    fault.shownUnit = ShownUnitOfChannel(setting.channel, context.unitMenu);
    fault.level = setting.level;
    fault.hysteresisSteps = setting.hysteresisSteps;
    fault.calFactor = context.calFactor;
    return fault;
}

// The setting cannot happen on the channel's codes: why, or nothing.
std::optional<TriggerFault> UnreachableLevel(const TriggerSetting& setting, const TriggerContext& context)
{
    const RawLevel level = PlaceLevel(setting, context.calFactor, context.unitMenu);
    // With a factor of 0.02, a rising level of 5.10 V equals the value of code 255, and equal does
    // not count as above. No code fires, and `end` reports 5.10 V as the highest reading.
    if (!CanFire(setting.condition, level)) {
        TriggerFault fault = FaultOf(TriggerFault::Code::BeyondRange, setting, context);
        const int end = fault.rises ? HighestCode : LowestCode;
        fault.end = ShownValue(end, context.calFactor, fault.shownUnit);
        return fault;
    }
    // With a factor of 0.02, a rising level of 0.05 V lies between codes 2 and 3. A hysteresis of
    // 2 still arms at code 0, but 3 would need code -1. Trying again with 0 tells the two causes
    // apart: here it succeeds, so the hysteresis is to blame.
    if (!CanArm(setting.condition, level, setting.hysteresisSteps)) {
        // Without hysteresis only a level beyond the end of the range keeps
        // the signal from the far side.
        if (!CanArm(setting.condition, level, 0))
            return FaultOf(TriggerFault::Code::NeverOtherSide, setting, context);
        return FaultOf(TriggerFault::Code::HysteresisTooWide, setting, context);
    }
    return std::nullopt;
}

}  // namespace

std::optional<TriggerFault> TriggerSettingFault(const TriggerSetting& setting, const TriggerContext& context)
{
    using Code = TriggerFault::Code;
    // Comes first so that a switched-off trigger never blocks a run, even with values left out of
    // range.
    if (!setting.on)
        return std::nullopt;
    if (setting.channel < 1 || setting.channel > ChannelCount)
        return FaultOf(Code::Channel, setting, context);
    // Must precede the placing of the level: each comparison with NaN is false, so it would be
    // reported as a level beyond the range.
    if (!std::isfinite(setting.level))
        return FaultOf(Code::LevelNotNumber, setting, context);
    if (setting.hysteresisSteps < 0 || setting.hysteresisSteps > MaxHysteresisSteps)
        return FaultOf(Code::Hysteresis, setting, context);
    // At least one record must follow the pre-trigger: 100 records allow 99. One record allows
    // none, and asking for some gives NoPreTrigger, whose limit carries the record count for the
    // message. A count of 0 makes this -1, so even a pre-trigger of 0 is refused.
    const int maxPreTrigger = context.recordCount - 1;
    if (setting.preTriggerRecords < 0 || setting.preTriggerRecords > maxPreTrigger) {
        TriggerFault fault = FaultOf(maxPreTrigger <= 0 ? Code::NoPreTrigger : Code::PreTrigger, setting, context);
        fault.limit = maxPreTrigger <= 0 ? context.recordCount : maxPreTrigger;
        return fault;
    }
    // Written as the negation of the valid range so that NaN is refused too; testing for below 0
    // or above the maximum would let it through. The factor check does the same.
    if (!(setting.delaySeconds >= 0.0 && setting.delaySeconds <= MaxTriggerDelaySeconds))
        return FaultOf(Code::Delay, setting, context);
    // Checked before UnreachableLevel, because PlaceLevel answers such a factor with a level that
    // is never crossed, and the message would then blame the level.
    if (!(context.calFactor > 0.0))
        return FaultOf(Code::Factor, setting, context);
    return UnreachableLevel(setting, context);
}

QString TriggerFaultText(const TriggerFault& fault, QChar sep)
{
    using Code = TriggerFault::Code;
    const QString channel = ChannelName(fault.channel);
    const QString never = Texts::tr("Der Trigger würde nie auslösen: ");
    switch (fault.code) {
    case Code::Channel:
        return Texts::tr("Der Kanal muss CH1, CH2, CH3 oder CH4 sein.");
    case Code::LevelNotNumber:
        return Texts::tr("Die Schwelle muss eine Zahl sein.");
    case Code::Hysteresis:
        return Texts::tr("Die Hysterese muss zwischen 0 und %1 Stufen liegen.").arg(MaxHysteresisSteps);
    case Code::NoPreTrigger:
        return Texts::tr("Bei %1 Datensatz ist kein Vortrigger möglich.").arg(fault.limit);
    case Code::PreTrigger:
        return Texts::tr("Der Vortrigger muss zwischen 0 und %1 Datensätzen liegen.").arg(fault.limit);
    case Code::Delay:
        return Texts::tr("Die Verzögerung muss zwischen 0 und %1 s liegen.").arg(MaxTriggerDelaySeconds);
    case Code::Factor:
        return Texts::tr("Mit dem Kalibrierfaktor %1 lässt sich keine Schwelle setzen.")
            .arg(FormatFixed(fault.calFactor, FactorDecimals, sep));
    case Code::BeyondRange:
        // The parentheses make arg apply to whichever sentence was chosen, not just to the second.
        return never
            + (fault.rises ? Texts::tr("%1 zeigt höchstens %2.") : Texts::tr("%1 zeigt mindestens %2."))
                  .arg(channel, LevelText(fault.end, fault.shownUnit, sep));
    case Code::NeverOtherSide:
        return never
            + Texts::tr("%1 liegt nie %2 %3.")
                  .arg(channel, fault.rises ? Texts::tr("unter") : Texts::tr("über"),
                       LevelText(fault.level, fault.shownUnit, sep));
    // The advice follows the direction: a rising trigger needs room below the level, so a higher
    // level helps; a falling one needs room above it, so a lower one does.
    case Code::HysteresisTooWide:
        return never
            + Texts::tr(
                  "%1 kann nicht um %2 Hysterese %3 %4 %5. Wählen Sie die Schwelle %6 oder die "
                  "Hysterese kleiner.")
                  .arg(channel, StepsText(fault.hysteresisSteps), fault.rises ? Texts::tr("unter") : Texts::tr("über"),
                       LevelText(fault.level, fault.shownUnit, sep), fault.rises ? Texts::tr("fallen") : Texts::tr("steigen"),
                       fault.rises ? Texts::tr("höher") : Texts::tr("niedriger"));
    }
    return QString();
}

std::optional<QString> TriggerSettingProblem(const TriggerSetting& setting, const TriggerContext& context)
{
    if (const std::optional<TriggerFault> fault = TriggerSettingFault(setting, context))
        return TriggerFaultText(*fault, context.decimalSeparator);
    return std::nullopt;
}

// Resolves the channel's unit before placing: with the menu on a temperature unit, a level for CH3
// is still taken as volts.
RawLevel PlaceLevel(const TriggerSetting& setting, double calFactor, Unit unitMenu)
{
    return PlaceLevel(setting.condition, setting.level, calFactor, ShownUnitOfChannel(setting.channel, unitMenu));
}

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
    // Must come before the test for no records: with none asked and none kept, nothing is missing
    // and the text stays empty.
    if (kept >= asked)
        return QString();
    if (kept <= 0)
        return Texts::tr("Der Trigger kam vor dem ersten Vortrigger-Datensatz: der Lauf beginnt ohne Vortrigger.");
    // The first arg replaces both "%1", so 3 of 10 reads "nach 3 von 10" and ends "mit diesen 3".
    return Texts::tr("Der Trigger kam nach %1 von %2 Vortrigger-Datensätzen: der Lauf beginnt mit diesen %1.")
        .arg(kept)
        .arg(asked);
}

}  // namespace lumetra
