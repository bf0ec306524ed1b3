/*
 * Judges what a run left behind, each rule working on its arguments alone and returning an empty
 * string when it holds. JudgeRecords chains the record rules in an order that matters: the counts
 * of commands and exchanges come first, because the later steps pair the two lists by position.
 * Then every unmarked record is compared with the reading its exchange should have brought, the
 * marks are sorted by cause, and the chosen mark rules decide whether there are too many. The plot
 * and file rules stand apart, for the caller to run once the records have passed.
 */
#include "run_rules.h"

#include "capture_schedule.h"
#include "record_lines.h"
#include "run_notice.h"

#include <algorithm>

namespace {

// The text is never empty, which callers rely on to tell a broken rule from one that holds.
QString Broken(const char* rule, const QString& what)
{
    return QStringLiteral("rule \"%1\" broken: %2").arg(QLatin1String(rule), what);
}

// Records around `r` with their marks, for a reader of a failure.
QString Around(const lumetra::Run& run, int r, int firstRecord, int lastRecord)
{
    QStringList context;
    // Three records before and one after, cut to the range: in 1..100, record 10 shows 7..11 and
    // record 1 shows 1..2.
    for (int q = std::max(firstRecord, r - 3); q <= std::min(lastRecord, r + 1); ++q)
        context << QStringLiteral("record %1 %2%3")
                       .arg(q)
                       .arg(ChannelsText(Channels(run.record(q))),
                            run.wholeReply(q) ? QString() : QStringLiteral(" (marked)"));
    return context.join(QStringLiteral("; "));
}

}  // namespace

std::array<int, 4> PredictableReading(qint64 k)
{
    // Reading 300 is {44, 200, 88, 7}. The pattern repeats after 256 readings, so a reply exactly
    // 256 readings off looks the same. A k of -1 gives negative channels.
    return {int(k % 256), 200, int(2 * (k % 128)), 7};
}

// Assumes the board answered every command, so no -1 appears: first 40 and n 3 give 40, 41, 42.
Readings ConsecutiveReadings(qint64 first, qsizetype n)
{
    Readings out;
    for (qsizetype j = 0; j < n; ++j)
        out << first + j;
    return out;
}

QString OneCommandPerRecord(const QList<LoggedCommand>& runCommands, int records)
{
    // Fewer commands than records is allowed, since a skipped period sends none. An empty list
    // fails, or a run that asked nothing could pass.
    if (runCommands.isEmpty() || runCommands.size() > records)
        return Broken("one command per record",
                      QStringLiteral("%1 sample commands for %2 records").arg(runCommands.size()).arg(records));
    return {};
}

QString OneExchangePerCommand(const QList<TimedReceive>& exchanges, const QList<LoggedCommand>& runCommands)
{
    // Compares the counts only. ExplainMarks relies on this rule when it pairs exchange j with
    // command j.
    if (exchanges.size() != runCommands.size())
        return Broken("one exchange per command", QStringLiteral("%1 capture exchanges for %2 sample commands")
                                                      .arg(exchanges.size())
                                                      .arg(runCommands.size()));
    return {};
}

QString OwnReplyOrMarked(const lumetra::Run& run, const QList<TimedReceive>& exchanges, const Readings& readings,
                         int firstRecord, int lastRecord, int* marked)
{
    const char* rule = "own reply or marked";
    if (readings.size() != exchanges.size())
        return Broken(rule, QStringLiteral("%1 readings for %2 exchanges").arg(readings.size()).arg(exchanges.size()));
    // Kept apart from the -1 of a command no board heard, so the failure text can tell the two
    // cases.
    constexpr qint64 NoExchange = -2;
    // Indexed by the record number itself, so slots below firstRecord stay unused.
    std::vector<qint64> readingOf(std::size_t(lastRecord + 1), NoExchange);  // by record; the last exchange wins
    for (qsizetype j = 0; j < exchanges.size(); ++j) {
        const int r = exchanges[j].record;
        // Checked before the write below, which would otherwise land outside the vector.
        if (r < firstRecord || r > lastRecord)
            return Broken(rule, QStringLiteral("exchange %1 took record %2, outside %3..%4")
                                    .arg(j)
                                    .arg(r)
                                    .arg(firstRecord)
                                    .arg(lastRecord));
        readingOf[std::size_t(r)] = readings[j];
    }
    int count = 0;
    for (int r = firstRecord; r <= lastRecord; ++r) {
        // The values of a marked record are not looked at; it only adds to the count.
        if (!run.wholeReply(r)) {
            ++count;
            continue;
        }
        const qint64 k = readingOf[std::size_t(r)];
        // Catches both -1 and -2, neither of which stands for a reading to compare with.
        if (k < 0)
            return Broken(rule, QStringLiteral("record %1 is not marked, but %2")
                                    .arg(r)
                                    .arg(k == NoExchange ? QStringLiteral("no exchange took it")
                                                         : QStringLiteral("no board heard its command")));
        const std::array<int, 4> got = Channels(run.record(r));
        if (got != PredictableReading(k))
            return Broken(rule, QStringLiteral("record %1 is %2, not marked, but its command's reply was %3 (%4)")
                                    .arg(r)
                                    .arg(ChannelsText(got), ChannelsText(PredictableReading(k)),
                                         Around(run, r, firstRecord, lastRecord)));
    }
    // Written only when the rule holds; on a failure the caller's value stays as it was.
    if (marked)
        *marked = count;
    return {};
}

QString PlotCountsMarks(const QString& plotDescription, int marked)
{
    // The whole text must match, also for 0 marks, where the plot has to say just what the notice
    // gives for none.
    if (plotDescription != lumetra::WithoutReplyNotice(marked))
        return Broken("plot counts marks", QStringLiteral("the finished plot says \"%1\" for %2 marked records")
                                               .arg(plotDescription)
                                               .arg(marked));
    return {};
}

QString FileHoldsTheRun(const QStringList& lines, const std::vector<lumetra::SampleRecord>& stored,
                        const std::array<int, 4>& live, int intervalMs, double factor, QChar sep)
{
    const char* rule = "file holds the run";
    // `stored` starts with record 0, so 100 records come as 101 entries and fill 102 lines with
    // the header.
    const int records = int(stored.size()) - 1;
    if (lines.size() != records + 2)
        return Broken(rule, QStringLiteral("%1 lines for %2 records").arg(lines.size()).arg(records));
    const QString header = QStringLiteral("Anzahl: %1 Intervall [ms]: %2 Kalibrierfaktor: %3")
                               .arg(records)
                               .arg(intervalMs)
                               .arg(QString::number(factor, 'f', 5).replace(QLatin1Char('.'), sep));
    if (lines[0] != header)
        return Broken(rule, QStringLiteral("header \"%1\", expected \"%2\"").arg(lines[0], header));
    for (int i = 0; i <= records; ++i) {
        // Record 0 is checked against the live reading passed in; stored[0] is not used.
        const QString expected = ExpectedRecordLine(i, i == 0 ? live : Channels(stored[std::size_t(i)]), factor, sep);
        if (lines[i + 1] != expected)
            return Broken(rule, QStringLiteral("line %1 is \"%2\", expected \"%3\"").arg(i + 2).arg(lines[i + 1], expected));
    }
    return {};
}

bool LateExchange(const TimedReceive& exchange, const LoggedCommand& command)
{
    constexpr qint64 late = LateDeliveryMs * 1000000;
    // The limits are exclusive: exactly 6 ms is still on time. The last test needs the board's log
    // and the receives to be stamped by the same clock.
    return exchange.received < exchange.count || exchange.endNs - exchange.startNs > late
           || command.ns - exchange.startNs > late;
}

MarkCauses ExplainMarks(const lumetra::Run& run, const QList<TimedReceive>& exchanges,
                        const QList<LoggedCommand>& commands, int firstRecord, int lastRecord)
{
    // One slot more than the records need, so that looking at r + 1 for the last record stays
    // inside and finds false.
    std::vector<bool> taken(std::size_t(lastRecord + 2), false);
    std::vector<bool> late(std::size_t(lastRecord + 2), false);
    MarkCauses causes;
    for (qsizetype j = 0; j < exchanges.size() && j < commands.size(); ++j) {
        const bool isLate = LateExchange(exchanges[j], commands[j]);
        // Counted before the range check, so a late exchange for a record outside the range is
        // still in the total.
        causes.lateExchanges += isLate ? 1 : 0;
        const int r = exchanges[j].record;
        if (r < 0 || r > lastRecord)
            continue;
        taken[std::size_t(r)] = true;
        // When several exchanges took one record, a single late one is enough.
        late[std::size_t(r)] = late[std::size_t(r)] || isLate;
    }
    for (int r = firstRecord; r <= lastRecord; ++r) {
        if (run.wholeReply(r))
            continue;
        // Tested first, so a record without an exchange counts as skipped even next to a late one.
        // With only record 10 late, marks on 9, 10 and 11 are beside it, while one on 12 is
        // unexplained if an exchange took it.
        if (!taken[std::size_t(r)])
            ++causes.skipped;
        else if (late[std::size_t(r)] || late[std::size_t(r + 1)] || (r > 0 && late[std::size_t(r - 1)]))
            ++causes.besideLate;
        else
            ++causes.unexplained;
    }
    return causes;
}

QString MarksWithinCap(int marked, int records, int cap)
{
    if (marked > cap)
        return Broken("marks within the cap",
                      QStringLiteral("%1 of %2 records marked, at most %3 expected").arg(marked).arg(records).arg(cap));
    return {};
}

QString MarksHaveACause(const MarkCauses& causes, int marked)
{
    // Only the unexplained marks decide; `marked` just fills in the message.
    if (causes.unexplained > UncausedMarksAllowed)
        return Broken("marks have a cause", QStringLiteral("%1 of %2 marked records lie beside no late delivery "
                                                           "and in no skipped period, at most %3 expected")
                                                .arg(causes.unexplained)
                                                .arg(marked)
                                                .arg(UncausedMarksAllowed));
    return {};
}

int SkippedPeriodsAllowed(int records, int intervalMs)
{
    // The inner max keeps an interval of 0 from dividing by zero, and the + 1 makes up for the
    // division rounding down. If MaxLag counted 500, a 20 ms interval would allow 26, and 1 % of
    // the records would take over from 2700 on.
    const int oneStall = int(lumetra::CaptureSchedule::MaxLag.count() / std::max(intervalMs, 1)) + 1;
    return std::max(records / 100, oneStall);
}

QString FewSkippedPeriods(const MarkCauses& causes, int records, int intervalMs)
{
    const int allowed = SkippedPeriodsAllowed(records, intervalMs);
    if (causes.skipped > allowed)
        return Broken("few skipped periods", QStringLiteral("%1 of %2 records lie in periods the window skipped, "
                                                            "at most %3 expected: the window fell behind its clock")
                                                 .arg(causes.skipped)
                                                 .arg(records)
                                                 .arg(allowed));
    return {};
}

QString MarkRules(const MarksAllowed& allowed, int marked, const MarkCauses& causes, int records, int intervalMs)
{
    // A cap of 0 is a real cap that allows no marks; only a negative one selects the healthy-board
    // rules.
    if (allowed.cap >= 0)
        return MarksWithinCap(marked, records, allowed.cap);
    QString broken = MarksHaveACause(causes, marked);
    if (broken.isEmpty())
        broken = FewSkippedPeriods(causes, records, intervalMs);
    return broken;
}

QString JudgeRecords(const RunEvidence& e, const MarksAllowed& allowed, RecordFindings* findings)
{
    if (QString broken = OneCommandPerRecord(e.commands, e.records); !broken.isEmpty())
        return broken;
    if (QString broken = OneExchangePerCommand(e.exchanges, e.commands); !broken.isEmpty())
        return broken;
    RecordFindings found;
    const Readings readings = ConsecutiveReadings(e.firstReading, e.exchanges.size());
    // Starts at record 1, as record 0 is the live record and belongs to no capture exchange.
    if (QString broken = OwnReplyOrMarked(*e.run, e.exchanges, readings, 1, e.records, &found.marked);
        !broken.isEmpty())
        return broken;
    found.causes = ExplainMarks(*e.run, e.exchanges, e.commands, 1, e.records);
    // Handed over before the mark rules run, so the caller can report the causes even when one of
    // those breaks.
    if (findings)
        *findings = found;
    return MarkRules(allowed, found.marked, found.causes, e.records, e.intervalMs);
}
