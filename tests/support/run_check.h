#pragma once
// Checking a run through the window against what the simulated board logged:
// every record must be exactly the reply to its own exchange's sample command
// or be marked as holding no whole reply.

#include "boardsim_process.h"
#include "module_state.h"
#include "timed_line.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct BoardWindow;

// The signals the board plays in these checks; every reply tells which reading
// it was. Reading k (0-based, counted by the board since it started) is
//   Ch1 = k mod 256, Ch2 = 200, Ch3 = 2 * (k mod 128), Ch4 = 7.
inline const QStringList PredictableSignals{
    QStringLiteral("--ch1"), QStringLiteral("seq"),
    QStringLiteral("--ch2"), QStringLiteral("const:200"),
    QStringLiteral("--ch3"), QStringLiteral("ramp:128:0:256"),
    QStringLiteral("--ch4"), QStringLiteral("const:7"),
    QStringLiteral("--by-count")};

std::array<int, 4> PredictableReading(qint64 k);

// The run's sample commands in a board log: the commands from index `from`
// up to the next identify command (the first display tick after the run).
QList<LoggedCommand> RunCommands(const QList<LoggedCommand>& log, qsizetype from);

// How many sample commands a board log holds that the board answered: the
// reading the board gives next.
qint64 SampleCommands(const QList<LoggedCommand>& log);

// Checks records firstRecord..lastRecord of a run on a board playing
// PredictableSignals against the exchanges that took them (`exchanges`, the
// run's capture receives in order, each naming its record) and the readings
// the board gave their commands (`readings`, one per exchange; -1 where no
// board heard it). Every record must be exactly the reply to its own
// exchange's command or be marked as holding no whole reply; a record that no
// exchange took must be marked. `counted` receives how many were marked.
// Returns what is wrong, or nothing.
QString CheckRunReadings(const lumetra::ModuleState& state, const QList<TimedReceive>& exchanges,
                         const QList<qint64>& readings, int firstRecord, int lastRecord, int* counted = nullptr);

// The readings a board gave `commands` (sample commands, one per exchange),
// the first that it answered giving `first`: -1 for a command it dropped.
QList<qint64> BoardReadings(qint64 first, const QList<LoggedCommand>& commands);

// Readings first, first + 1, ... for n exchanges on one board.
QList<qint64> ConsecutiveReadings(qint64 first, qsizetype n);

// A run through the window on a board playing PredictableSignals, already
// monitoring with " OK ": sets the interval and the record count, REC, waits
// for the end of the run, SAVE to `path`, and checks against the board's log
// that the run sent one sample command per exchange and at most one per
// record, that every record holds its command's reply or is marked, that the
// finished plot says how many are marked, and that every line of the file
// holds the store. How many may be marked: `maxMarked` >= 0 caps them all;
// by default (< 0) a healthy board's marks must each have a cause the
// machine gave (ExplainMarks), apart from at most 3, and the window may skip
// at most one capture timer's limit of periods or 1 % of the run. How many
// there are is printed.
// Returns what is wrong, or nothing.
QString RecordSaveAndCheck(BoardWindow& w, int records, int intervalMs, const QString& path, int maxMarked = -1);

// An exchange this machine delivered late, though the board answers at once:
// its reply came short, or took over LateDeliveryMs, or the board saw the
// command over LateDeliveryMs after the receive began.
constexpr qint64 LateDeliveryMs = 6;
bool LateExchange(const TimedReceive& exchange, const LoggedCommand& command);

// Why the marked records of firstRecord..lastRecord are marked: a period the
// window skipped (no exchange took the record: it fell more than the capture
// timer's limit behind), beside a late exchange for the record itself, the one
// before or the one after (a late reply spoils its own record and may mark its
// neighbours), or neither. `exchanges` and `commands` pair one to one.
struct MarkCauses {
    int skipped = 0;
    int besideLate = 0;
    int unexplained = 0;
    int lateExchanges = 0;  // exchanges of the run that LateExchange calls late
};
MarkCauses ExplainMarks(const lumetra::ModuleState& state, const QList<TimedReceive>& exchanges,
                        const QList<LoggedCommand>& commands, int firstRecord, int lastRecord);
