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

// The setting cannot happen on the channel's codes: why, or nothing.
std::optional<QString> UnreachableLevel(const TriggerSetting& setting, const TriggerContext& context)
{
    const Unit unit = ShownUnitOfChannel(setting.channel, context.unitMenu);
    const RawLevel level = PlaceLevel(setting, context.calFactor, context.unitMenu);
    const QString channel = ChannelName(setting.channel);
    const QString levelText = LevelText(setting.level, unit, context.decimalSeparator);
    const QString never = Texts::tr("Der Trigger würde nie auslösen: ");
    const bool rises = setting.condition == TriggerCondition::RisesAbove;

    if (!CanFire(setting.condition, level)) {
        const int end = rises ? HighestCode : LowestCode;
        const QString endText = LevelText(ShownValue(end, context.calFactor, unit), unit, context.decimalSeparator);
        return never
            + (rises ? Texts::tr("%1 zeigt höchstens %2.") : Texts::tr("%1 zeigt mindestens %2."))
                  .arg(channel, endText);
    }
    if (!CanArm(setting.condition, level, setting.hysteresisSteps)) {
        // Without hysteresis only a level beyond the end of the range keeps
        // the signal from the far side.
        if (!CanArm(setting.condition, level, 0))
            return never
                + Texts::tr("%1 liegt nie %2 %3.")
                      .arg(channel, rises ? Texts::tr("unter") : Texts::tr("über"), levelText);
        return never
            + Texts::tr(
                  "%1 kann nicht um %2 Hysterese %3 %4 %5. Wählen Sie die Schwelle %6 oder die "
                  "Hysterese kleiner.")
                  .arg(channel, StepsText(setting.hysteresisSteps), rises ? Texts::tr("unter") : Texts::tr("über"),
                       levelText, rises ? Texts::tr("fallen") : Texts::tr("steigen"),
                       rises ? Texts::tr("höher") : Texts::tr("niedriger"));
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> TriggerSettingProblem(const TriggerSetting& setting, const TriggerContext& context)
{
    if (!setting.on)
        return std::nullopt;
    if (setting.channel < 1 || setting.channel > ChannelCount)
        return Texts::tr("Der Kanal muss CH1, CH2, CH3 oder CH4 sein.");
    if (!std::isfinite(setting.level))
        return Texts::tr("Die Schwelle muss eine Zahl sein.");
    if (setting.hysteresisSteps < 0 || setting.hysteresisSteps > MaxHysteresisSteps)
        return Texts::tr("Die Hysterese muss zwischen 0 und %1 Stufen liegen.").arg(MaxHysteresisSteps);
    const int maxPreTrigger = context.recordCount - 1;
    if (setting.preTriggerRecords < 0 || setting.preTriggerRecords > maxPreTrigger) {
        if (maxPreTrigger <= 0)
            return Texts::tr("Bei %1 Datensatz ist kein Vortrigger möglich.").arg(context.recordCount);
        return Texts::tr("Der Vortrigger muss zwischen 0 und %1 Datensätzen liegen.").arg(maxPreTrigger);
    }
    if (!(setting.delaySeconds >= 0.0 && setting.delaySeconds <= MaxTriggerDelaySeconds))
        return Texts::tr("Die Verzögerung muss zwischen 0 und %1 s liegen.").arg(MaxTriggerDelaySeconds);
    if (!(context.calFactor > 0.0))
        return Texts::tr("Mit dem Kalibrierfaktor %1 lässt sich keine Schwelle setzen.")
            .arg(FormatFixed(context.calFactor, FactorDecimals, context.decimalSeparator));
    return UnreachableLevel(setting, context);
}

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
    if (kept >= asked)
        return QString();
    if (kept <= 0)
        return Texts::tr("Der Trigger kam vor dem ersten Vortrigger-Datensatz: der Lauf beginnt ohne Vortrigger.");
    return Texts::tr("Der Trigger kam nach %1 von %2 Vortrigger-Datensätzen: der Lauf beginnt mit diesen %1.")
        .arg(kept)
        .arg(asked);
}

}  // namespace lumetra
