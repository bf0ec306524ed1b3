#pragma once
// Between a setup file (params/setup_file.h) and the engine's settings: the
// engine's types for what a setup holds, the settings in force as a setup,
// the judgement the reader cannot make (a trigger level against the
// calibration), and the notice line's words after a setup was opened.
// Widget-free.

#include "setup_file.h"
#include "trigger_setting.h"
#include "units.h"

#include <QList>
#include <QString>

namespace lumetra {

class Engine;

Unit UnitOf(SetupUnit unit);
SetupUnit SetupUnitOf(Unit unit);
TriggerSetting TriggerOf(const SetupTrigger& trigger);
SetupTrigger SetupTriggerOf(const TriggerSetting& trigger);

// What only the engine can judge: the trigger, placed with the calibration
// in force and the setup's own unit and record count (where it names them).
// Nothing when the setup can be applied as it is.
QList<SetupProblem> JudgeSetup(const Setup& setup, const TriggerContext& now);

// The engine's settings in force as a setup: interval, count, unit, trigger,
// alarms, speech. The port, the title and note and the groups nothing
// applies yet are the caller's to add.
Setup SetupOfEngine(const Engine& engine);

// What the notice line says once `setup` from `path` is applied: what it
// set, in one line (the channels' names and units, the calculated channels
// and the view's x axis among it); its note, where it has one; and `notApplied`, what it
// could not set, one line each.
QString SetupAppliedNotice(const Setup& setup, const QString& path, const QString& portWords,
                           const QStringList& notApplied, QChar sep);

}  // namespace lumetra
