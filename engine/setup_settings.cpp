/*
 * Turns an opened setup into the engine's own types, judges it, gathers the settings in force back
 * into a setup, and words what was applied. The unit and trigger conversions come in pairs, one
 * for each direction, and the judging and the notice both go through the same trigger conversion.
 * Most groups of a setup are optional: an absent group adds nothing to the notice, and an absent
 * count or unit leaves the engine's own value in the judgement. Nothing here changes the engine;
 * it is only read.
 */
#include "setup_settings.h"

#include "engine.h"
#include "number_format.h"
#include "run_list_text.h"

#include <QCoreApplication>
#include <QDir>

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    // Free functions have no tr() of their own, so this struct lends them one. The context name is
    // the key translations are looked up under: renaming it leaves those texts untranslated.
    Q_DECLARE_TR_FUNCTIONS(SetupSettings)
};

QString UnitWords(SetupUnit unit)
{
    // Volt leaves the switch and shares the return after it, so a value outside the enumerators
    // also reads as volts. Without a default label the compiler can still warn when a new unit has
    // no case.
    switch (unit) {
    case SetupUnit::Celsius50: return QStringLiteral("50 ° C");
    case SetupUnit::Celsius100: return QStringLiteral("100 °C");
    case SetupUnit::Volt: break;
    }
    return QStringLiteral("5 Volt");
}

QString ModelWords(SetupFitModel model)
{
    switch (model) {
    case SetupFitModel::Proportional: return Texts::tr("proportional");
    case SetupFitModel::Quadratic: return Texts::tr("quadratisch");
    case SetupFitModel::Exponential: return Texts::tr("exponentiell");
    case SetupFitModel::Sine: return Texts::tr("Sinus");
    case SetupFitModel::Linear: break;
    }
    return Texts::tr("linear");
}

QString OnOff(bool on)
{
    return on ? Texts::tr("an") : Texts::tr("aus");
}

}  // namespace

// Matches by name, not by number, so the order of the two enums may differ. SetupUnitOf is the
// inverse; a new unit needs a case in both, or it silently becomes volts.
Unit UnitOf(SetupUnit unit)
{
    switch (unit) {
    case SetupUnit::Celsius50: return Unit::Celsius50;
    case SetupUnit::Celsius100: return Unit::Celsius100;
    case SetupUnit::Volt: break;
    }
    return Unit::Volt;
}

SetupUnit SetupUnitOf(Unit unit)
{
    switch (unit) {
    case Unit::Celsius50: return SetupUnit::Celsius50;
    case Unit::Celsius100: return SetupUnit::Celsius100;
    case Unit::Volt: break;
    }
    return SetupUnit::Volt;
}

// Copies field by field, with the condition carried as a yes or no. SetupTriggerOf must mirror it:
// a field added to only one of them is lost when settings are stored as a setup and opened again.
TriggerSetting TriggerOf(const SetupTrigger& t)
{
    TriggerSetting s;
    s.on = t.on;
    s.channel = t.channel;
    s.condition = t.rises ? TriggerCondition::RisesAbove : TriggerCondition::FallsBelow;
    s.level = t.level;
    s.hysteresisSteps = t.hysteresisSteps;
    s.preTriggerRecords = t.preTriggerRecords;
    s.delaySeconds = t.delaySeconds;
    return s;
}

SetupTrigger SetupTriggerOf(const TriggerSetting& s)
{
    SetupTrigger t;
    t.on = s.on;
    t.channel = s.channel;
    t.rises = s.condition == TriggerCondition::RisesAbove;
    t.level = s.level;
    t.hysteresisSteps = s.hysteresisSteps;
    t.preTriggerRecords = s.preTriggerRecords;
    t.delaySeconds = s.delaySeconds;
    return t;
}

// A setup without a trigger has no problem here. A trigger that is off passes too, because
// TriggerSettingProblem accepts it whatever its other fields hold.
QList<SetupProblem> JudgeSetup(const Setup& setup, const TriggerContext& now)
{
    QList<SetupProblem> problems;
    if (!setup.trigger)
        return problems;
    // The setup's own count and unit replace those in force, since they will apply together with
    // the trigger. With 100 records in force and a setup naming 50, a pre-trigger of 60 is
    // refused: the most is 49, not 99. The calibration factor stays the one in force.
    TriggerContext context = now;
    if (setup.recordCount)
        context.recordCount = *setup.recordCount;
    if (setup.unit)
        context.unitMenu = UnitOf(*setup.unit);
    if (const std::optional<QString> why = TriggerSettingProblem(TriggerOf(*setup.trigger), context))
        problems.append(SetupProblem{
            QStringLiteral("trigger"), *why,
            QStringLiteral("cannot be used with the calibration factor %1 and the unit in force: %2")
                .arg(FormatFixed(context.calFactor, 5, QLatin1Char('.')), *why)});
    return problems;
}

Setup SetupOfEngine(const Engine& engine)
{
    const ModuleState& state = engine.state();
    Setup s;
    s.interval = SetupInterval{state.IntervalMin, state.IntervalSec, state.IntervalMs};
    s.recordCount = state.RecordCount;
    s.unit = SetupUnitOf(engine.unit());
    // Taken even when the trigger is off, so that its level, hysteresis and delay survive in the
    // setup.
    s.trigger = SetupTriggerOf(engine.trigger());
    s.alarms = SetupAlarms{state.AlarmMode, state.AlarmHi, state.AlarmLo};
    s.speakChannel1 = engine.speakValue();
    return s;
}

namespace {

QString WithUnit(const QString& name, const QString& unit)
{
    return unit.isEmpty() ? name : QStringLiteral("%1 [%2]").arg(name, unit);
}

// "CH1 Temperatur [°C] · CH3 [lx]": the channels with a name, unit or conversion of their own.
QString ChannelWords(const QList<SetupChannel>& channels)
{
    QStringList words;
    for (int c = 0; c < channels.size(); ++c) {
        const SetupChannel& ch = channels[c];
        // The exact comparison is meant for the neutral conversion, factor 1 and offset 0. A
        // channel with only a conversion of its own is still listed, as a bare "CH2".
        if (ch.name.isEmpty() && ch.unit.isEmpty() && ch.factor == 1.0 && ch.offset == 0.0)
            continue;
        // The number comes from the position in the list, so skipped channels do not shift it:
        // entries 0 and 2 stay CH1 and CH3.
        const QString head = QStringLiteral("CH%1").arg(c + 1);
        words << WithUnit(ch.name.isEmpty() ? head : head + QLatin1Char(' ') + ch.name, ch.unit);
    }
    return words.join(QStringLiteral(" · "));
}

}  // namespace

QString SetupAppliedNotice(const Setup& setup, const QString& path, const QString& portWords,
                           const QStringList& notApplied, QChar sep)
{
    QStringList set;
    if (setup.interval) {
        const SetupInterval& i = *setup.interval;
        // Minutes and seconds are folded into whole seconds, so 2 min 5 s is passed as 125; the
        // milliseconds go separately.
        set << Texts::tr("Intervall %1").arg(KeptRunInterval(i.milliseconds, i.minutes * 60 + i.seconds));
    }
    if (setup.recordCount)
        set << RecordCountText(*setup.recordCount);
    if (setup.unit)
        set << Texts::tr("Einheit %1").arg(UnitWords(*setup.unit));
    if (setup.trigger)
        set << Texts::tr("Trigger %1")
                   .arg(TriggerDescription(TriggerOf(*setup.trigger), UnitOf(setup.unit.value_or(SetupUnit::Volt)), sep));
    if (setup.alarms)
        set << Texts::tr("Alarm %1 (HI %2 V, LO %3 V)")
                   .arg(OnOff(setup.alarms->on), FormatFixed(setup.alarms->hiVolts, 2, sep),
                        FormatFixed(setup.alarms->loVolts, 2, sep));
    if (setup.speakChannel1)
        set << Texts::tr("Sprachausgabe CH1 %1").arg(OnOff(*setup.speakChannel1));
    if (!portWords.isEmpty())
        set << Texts::tr("Port %1").arg(portWords);
    // A channel list that is present but names nothing is still reported, unlike an absent one.
    // The calculated channels are treated the same way.
    if (setup.channels) {
        const QString words = ChannelWords(*setup.channels);
        set << (words.isEmpty() ? Texts::tr("Kanäle ohne eigene Namen und Einheiten") : Texts::tr("Kanäle %1").arg(words));
    }
    if (setup.calculated) {
        QStringList names;
        for (const SetupCalculated& c : *setup.calculated)
            names << WithUnit(c.name, c.unit);
        set << (names.isEmpty() ? Texts::tr("keine Rechenkanäle")
                                : Texts::tr("Rechenkanäle %1").arg(names.join(QStringLiteral(" · "))));
    }
    if (setup.constants && !setup.constants->isEmpty()) {
        QStringList constants;
        // Twelve significant digits hide binary rounding: 0.1 + 0.2 reads 0.3. QString::number
        // writes a point in any locale, so the separator is put in afterwards.
        for (const SetupConstant& c : *setup.constants)
            constants << QStringLiteral("%1 = %2").arg(c.name, QString::number(c.value, 'g', 12).replace(QLatin1Char('.'), sep));
        set << Texts::tr("Konstanten %1").arg(constants.join(QStringLiteral(" · ")));
    }
    if (setup.view) {
        set << Texts::tr("in der Ansicht Zeitachse %1 und Anpassung %2")
                   .arg(setup.view->timeAxis == SetupTimeAxis::Measured ? Texts::tr("gemessen") : Texts::tr("geplant"),
                        ModelWords(setup.view->fitModel));
        // A measured channel takes precedence over a calculated one, and 0 in both adds no x axis
        // text. Calculated channels count from 1, so 2 names the entry at index 1; a number past
        // the list, or with no list in the setup, is shown as the number itself.
        if (setup.view->xChannel > 0)
            set << Texts::tr("x-Achse CH%1").arg(setup.view->xChannel);
        else if (setup.view->xCalculated > 0 && setup.calculated && setup.view->xCalculated <= setup.calculated->size())
            set << Texts::tr("x-Achse %1").arg(setup.calculated->at(setup.view->xCalculated - 1).name);
        else if (setup.view->xCalculated > 0)
            set << Texts::tr("x-Achse Rechenkanal %1").arg(setup.view->xCalculated);
    }

    // The leading space belongs to the title, so the sentence closes up when there is none.
    const QString name = setup.title.isEmpty() ? QString() : Texts::tr(" „%1“").arg(setup.title);
    QStringList lines;
    // One arg call with all three texts replaces the placeholders in a single pass. Chained calls
    // would also replace a "%2" that happens to stand in a title or path.
    lines << Texts::tr("Einstellungen%1 aus %2 übernommen: %3.")
                 .arg(name, QDir::toNativeSeparators(path),
                      set.isEmpty() ? Texts::tr("nichts, die Datei nennt keine Einstellung") : set.join(QStringLiteral(", ")));
    if (!setup.note.isEmpty())
        lines << Texts::tr("Hinweis: %1").arg(setup.note);
    for (const QString& line : notApplied)
        lines << Texts::tr("Nicht übernommen: %1").arg(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace lumetra
