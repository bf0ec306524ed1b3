#pragma once
// Checking a run through the window against what the simulated board logged:
// the run's commands and readings in the board's log, and the run through the
// window that collects what the rules (run_rules.h) judge.

#include "boardsim_process.h"
#include "module_state.h"
#include "run_rules.h"
#include "timed_line.h"

#include <QList>
#include <QString>

#include <functional>

struct BoardWindow;

// The run's sample commands in a board log: the commands from index `from`
// up to the next identify command (the first display tick after the run).
QList<LoggedCommand> RunCommands(const QList<LoggedCommand>& log, qsizetype from);

// How many sample commands a board log holds that the board answered: the
// reading the board gives next.
qint64 SampleCommands(const QList<LoggedCommand>& log);

// The readings a board gave `commands` (sample commands, one per exchange),
// the first that it answered giving `first`: -1 for a command it dropped.
QList<qint64> BoardReadings(qint64 first, const QList<LoggedCommand>& commands);

// A run through the window on a board playing PredictableSignals, already
// monitoring with " OK ": sets the interval and the record count, REC, waits
// for the end of the run, SAVE to `path`, and judges the run by the rules of
// run_rules.h: the strict ones, and the mark rules `allowed` chooses. Prints
// how long the run took and how many records are marked and why.
// Returns the first rule broken (its name and what broke it), or nothing.
// `afterRec`, when given, runs right after REC (a user opening the run view).
QString RecordSaveAndCheck(BoardWindow& w, int records, int intervalMs, const QString& path,
                           MarksAllowed allowed = MarksAllowed::HealthyBoard(),
                           const std::function<void()>& afterRec = {});
