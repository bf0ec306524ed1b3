#pragma once
// The rules a run through the window is judged by, each a function of what
// the run left behind (the board's command log, the window's capture
// receives, the store, the saved file). A rule returns nothing when it holds,
// else its name and what broke it, so a failing test names the rule.
//
// Strict rules hold for every run; the mark rules say how many records may be
// marked as holding no whole reply, and which of them apply is the caller's
// choice (MarksAllowed).

#include "boardsim_process.h"
#include "module_state.h"
#include "timed_line.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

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

// The reading the board gave each sample command of a run, one per exchange;
// -1 where no board heard the command.
using Readings = QList<qint64>;

// Readings first, first + 1, ... for n exchanges on one board.
Readings ConsecutiveReadings(qint64 first, qsizetype n);

// --- Strict rules -----------------------------------------------------------

// "one command per record": at least one sample command and no more than one
// per record, as the window asks once per period and never twice for a record.
QString OneCommandPerRecord(const QList<LoggedCommand>& runCommands, int records);

// "one exchange per command": the board heard exactly the sample commands the
// window's capture receives sent, so nothing else wrote to the line.
QString OneExchangePerCommand(const QList<TimedReceive>& exchanges, const QList<LoggedCommand>& runCommands);

// "own reply or marked": allows nothing; records firstRecord..lastRecord each
// hold exactly the reply to their own exchange's command (`readings` pairs
// with `exchanges`) or are marked, as an unmarked wrong value is a wrong
// measurement shown as a good one. A record no exchange took must be marked.
// `marked` receives how many are marked.
QString OwnReplyOrMarked(const lumetra::Run& run, const QList<TimedReceive>& exchanges, const Readings& readings,
                         int firstRecord, int lastRecord, int* marked = nullptr);

// "plot counts marks": the finished plot's description names the number of
// marked records, as the user must learn that some records hold no reply.
QString PlotCountsMarks(const QString& plotDescription, int marked);

// "file holds the run": the saved file is the header of the run's count,
// interval and factor, then record 0 as the live reading and every record as
// the store holds it, as SAVE writes the run and nothing else.
QString FileHoldsTheRun(const QStringList& lines, const std::vector<lumetra::SampleRecord>& stored,
                        const std::array<int, 4>& live, int intervalMs, double factor, QChar sep);

// --- How many marks -----------------------------------------------------------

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
MarkCauses ExplainMarks(const lumetra::Run& run, const QList<TimedReceive>& exchanges,
                        const QList<LoggedCommand>& commands, int firstRecord, int lastRecord);

// "marks within the cap": at most `cap` records marked, whatever their cause,
// for a board made to fail or a window slowed on purpose, where the test knows
// the worst case.
QString MarksWithinCap(int marked, int records, int cap);

// "marks have a cause": on a healthy board a mark lies in a skipped period or
// beside an exchange this machine delivered late; UncausedMarksAllowed others
// pass, the slack the check has always run with, more mean good replies were
// thrown away.
constexpr int UncausedMarksAllowed = 3;
QString MarksHaveACause(const MarkCauses& causes, int marked);

// "few skipped periods": on a healthy board the window skips no more periods
// than one stall of the capture timer's limit, or 1 % of a long run, as a
// window that keeps up with its clock skips none.
int SkippedPeriodsAllowed(int records, int intervalMs);
QString FewSkippedPeriods(const MarkCauses& causes, int records, int intervalMs);

// Which mark rules judge a run.
struct MarksAllowed {
    int cap = -1;  // < 0: a healthy board

    // "marks have a cause" and "few skipped periods": the board answers every
    // command at once, so every mark needs a cause this machine gave.
    static MarksAllowed HealthyBoard() { return {}; }
    // "marks within the cap" alone.
    static MarksAllowed AtMost(int n) { return {n}; }
};

// The mark rules `allowed` chooses, the first that breaks.
QString MarkRules(const MarksAllowed& allowed, int marked, const MarkCauses& causes, int records, int intervalMs);

// --- A run's records ----------------------------------------------------------

// What a run of records 1..records on a board playing PredictableSignals left
// for the rules.
struct RunEvidence {
    const lumetra::Run* run = nullptr;
    int records = 0;
    int intervalMs = 0;
    QList<LoggedCommand> commands;  // the run's sample commands in the board's log
    QList<TimedReceive> exchanges;  // the window's capture receives during the run
    qint64 firstReading = 0;        // the reading the board gave the run's first command
};

// What the record rules found on the way: how many records are marked and why.
struct RecordFindings {
    int marked = 0;
    MarkCauses causes;
};

// "one command per record", "one exchange per command", "own reply or
// marked", then the mark rules `allowed` chooses: the first that breaks, or
// nothing. `findings` receives the marks once "own reply or marked" holds.
QString JudgeRecords(const RunEvidence& evidence, const MarksAllowed& allowed, RecordFindings* findings = nullptr);
