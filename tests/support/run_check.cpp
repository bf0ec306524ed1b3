#include "run_check.h"

#include "board_window.h"
#include "capture_timer.h"
#include "record_lines.h"
#include "run_notice.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include <algorithm>
#include <vector>

std::array<int, 4> PredictableReading(qint64 k)
{
    return {int(k % 256), 200, int(2 * (k % 128)), 7};
}

qint64 SampleCommands(const QList<LoggedCommand>& log)
{
    qint64 n = 0;
    for (const LoggedCommand& c : log)
        n += c.byte == 0 && !c.dropped ? 1 : 0;
    return n;
}

QList<qint64> BoardReadings(qint64 first, const QList<LoggedCommand>& commands)
{
    QList<qint64> readings;
    qint64 next = first;
    for (const LoggedCommand& c : commands)
        readings << (c.dropped ? -1 : next++);
    return readings;
}

QList<LoggedCommand> RunCommands(const QList<LoggedCommand>& log, qsizetype from)
{
    QList<LoggedCommand> run;
    for (qsizetype i = from; i < log.size() && log[i].byte != 111; ++i)
        run << log[i];
    return run;
}

QString CheckRunReadings(const lumetra::ModuleState& state, const QList<TimedReceive>& exchanges,
                         const QList<qint64>& readings, int firstRecord, int lastRecord, int* counted)
{
    if (readings.size() != exchanges.size())
        return QStringLiteral("%1 readings for %2 exchanges").arg(readings.size()).arg(exchanges.size());
    std::vector<qint64> readingOf(std::size_t(lastRecord + 1), -2);  // by record; the last exchange wins
    for (qsizetype j = 0; j < exchanges.size(); ++j) {
        const int r = exchanges[j].record;
        if (r < firstRecord || r > lastRecord)
            return QStringLiteral("exchange %1 took record %2, outside %3..%4").arg(j).arg(r).arg(firstRecord).arg(lastRecord);
        readingOf[std::size_t(r)] = readings[j];
    }
    int marked = 0;
    for (int r = firstRecord; r <= lastRecord; ++r) {
        if (!state.CurrentRun.wholeReply(r)) {
            ++marked;
            continue;
        }
        const qint64 k = readingOf[std::size_t(r)];
        if (k < 0)
            return QStringLiteral("record %1 is not marked, but %2").arg(r)
                .arg(k == -2 ? QStringLiteral("no exchange took it") : QStringLiteral("no board heard its command"));
        const std::array<int, 4> got = Channels(state.CurrentRun.record(r));
        if (got != PredictableReading(k)) {
            QStringList context;
            for (int q = std::max(firstRecord, r - 3); q <= std::min(lastRecord, r + 1); ++q)
                context << QStringLiteral("record %1 %2%3").arg(q)
                               .arg(ChannelsText(Channels(state.CurrentRun.record(q))),
                                    !state.CurrentRun.wholeReply(q) ? QStringLiteral(" (marked)") : QString());
            return QStringLiteral("record %1 is %2, not marked, but its command's reply was %3 (%4)")
                .arg(r).arg(ChannelsText(got), ChannelsText(PredictableReading(k)), context.join(QStringLiteral("; ")));
        }
    }
    if (counted)
        *counted = marked;
    return QString();
}

bool LateExchange(const TimedReceive& exchange, const LoggedCommand& command)
{
    constexpr qint64 late = LateDeliveryMs * 1000000;
    return exchange.received < exchange.count || exchange.endNs - exchange.startNs > late
           || command.ns - exchange.startNs > late;
}

MarkCauses ExplainMarks(const lumetra::ModuleState& state, const QList<TimedReceive>& exchanges,
                        const QList<LoggedCommand>& commands, int firstRecord, int lastRecord)
{
    std::vector<bool> taken(std::size_t(lastRecord + 2), false);
    std::vector<bool> late(std::size_t(lastRecord + 2), false);
    MarkCauses causes;
    for (qsizetype j = 0; j < exchanges.size() && j < commands.size(); ++j) {
        const bool isLate = LateExchange(exchanges[j], commands[j]);
        causes.lateExchanges += isLate ? 1 : 0;
        const int r = exchanges[j].record;
        if (r < 0 || r > lastRecord)
            continue;
        taken[std::size_t(r)] = true;
        late[std::size_t(r)] = late[std::size_t(r)] || isLate;
    }
    for (int r = firstRecord; r <= lastRecord; ++r) {
        if (!!state.CurrentRun.wholeReply(r))
            continue;
        if (!taken[std::size_t(r)])
            ++causes.skipped;
        else if (late[std::size_t(r)] || late[std::size_t(r + 1)] || (r > 0 && late[std::size_t(r - 1)]))
            ++causes.besideLate;
        else
            ++causes.unexplained;
    }
    return causes;
}

QList<qint64> ConsecutiveReadings(qint64 first, qsizetype n)
{
    QList<qint64> out;
    for (qsizetype j = 0; j < n; ++j)
        out << first + j;
    return out;
}

QString RecordSaveAndCheck(BoardWindow& w, int records, int intervalMs, const QString& path, int maxMarked)
{
    // A healthy board on a shared machine: now and then a reply the machine
    // delivered late (one in 30000 on a quiet day, a few in a hundred on a
    // busy one). Such a record is marked, and so may be its neighbours; a
    // mark far from any late delivery is the program's fault.
    w.setIntervalMs(intervalMs);
    w.setRecordCount(records);
    if (w.state().IntervalMs != intervalMs || w.state().RecordCount != records)
        return QStringLiteral("the up-downs did not set %1 ms and %2 records").arg(intervalMs).arg(records);

    const QList<LoggedCommand> before = w.board.commands();
    qint64 firstReading = 0;
    for (const LoggedCommand& c : before)
        firstReading += c.byte == 0 ? 1 : 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 recNs = MonotonicNs();
    w.rec();
    if (!w.state().Recording)
        return QStringLiteral("REC did not start a run (link %1)").arg(w.linkText());
    const qint64 planned = qint64(records) * intervalMs;
    if (!w.waitFinished(int(planned + 30000)))
        return QStringLiteral("the run did not finish in time (record %1 of %2)").arg(w.state().SampleIndex).arg(records);
    const qint64 took = clock.elapsed();

    const QList<LoggedCommand> run = RunCommands(w.board.commands(), before.size());
    if (run.isEmpty() || run.size() > records) {
        auto msAfterRec = [&](const LoggedCommand& c) { return QString::number(double(c.ns - recNs) / 1e6, 'f', 1); };
        return QStringLiteral("%1 sample commands for %2 records (first %3 ms after REC, last %4 ms after REC, "
                              "the run was seen finished %5 ms after REC)")
            .arg(run.size()).arg(records)
            .arg(run.isEmpty() ? QStringLiteral("-") : msAfterRec(run.first()),
                 run.isEmpty() ? QStringLiteral("-") : msAfterRec(run.last()),
                 QString::number(took));
    }
    qint64 longestGapNs = 0;
    for (qsizetype i = 1; i < run.size(); ++i)
        longestGapNs = std::max(longestGapNs, run[i].ns - run[i - 1].ns);
    qInfo("%d records at %d ms: %lld ms from REC to the finished run, board saw %lld ms, longest gap %lld ms",
          records, intervalMs, took, (run.last().ns - run.first().ns) / 1000000, longestGapNs / 1000000);

    // One sample command per exchange, and every record its command's reply or marked.
    const QList<TimedReceive> exchanges = w.timedLine->receivesSince(recNs);
    if (exchanges.size() != run.size())
        return QStringLiteral("%1 capture exchanges for %2 sample commands").arg(exchanges.size()).arg(run.size());
    int marked = 0;
    const QString wrong =
        CheckRunReadings(w.state(), exchanges, ConsecutiveReadings(firstReading, exchanges.size()), 1, records, &marked);
    if (!wrong.isEmpty())
        return wrong;
    const MarkCauses causes = ExplainMarks(w.state(), exchanges, run, 1, records);
    if (marked > 0 || causes.lateExchanges > 0)
        qInfo("%d record(s) without a whole reply: %d in periods the window skipped, %d beside one of the %d "
              "exchange(s) this machine delivered late, %d otherwise",
              marked, causes.skipped, causes.besideLate, causes.lateExchanges, causes.unexplained);
    if (maxMarked >= 0 && marked > maxMarked)
        return QStringLiteral("%1 of %2 records without a whole reply, at most %3 expected")
            .arg(marked).arg(records).arg(maxMarked);
    if (maxMarked < 0 && causes.unexplained > 3)
        return QStringLiteral("%1 of %2 marked records lie beside no late delivery and no skipped period: "
                              "a healthy board, yet marked").arg(causes.unexplained).arg(marked);
    // A window that runs as the program runs skips no period on a healthy
    // board; allow one skip of the capture timer's limit, or 1 % of a long run,
    // for a machine that stalls the window.
    const int skipsAllowed =
        std::max(records / 100, int(lumetra::CaptureTimer::MaxLag.count() / std::max(intervalMs, 1)) + 1);
    if (maxMarked < 0 && causes.skipped > skipsAllowed)
        return QStringLiteral("%1 of %2 records lie in periods the window skipped, at most %3 expected: "
                              "the window fell behind its clock").arg(causes.skipped).arg(records).arg(skipsAllowed);
    if (w.form->Image3->accessibleDescription() != lumetra::WithoutReplyNotice(marked))
        return QStringLiteral("the finished plot says \"%1\" for %2 records without a whole reply")
            .arg(w.form->Image3->accessibleDescription()).arg(marked);

    // Record 0 is the live record: the last reading of a display tick.
    std::array<int, 4> live{};
    QElapsedTimer liveClock;
    liveClock.start();
    for (;;) {
        live = PredictableReading(w.board.count(0) - 1);
        if (Channels(w.state().Samples[0]) == live)
            break;
        if (liveClock.elapsed() > 5000)
            return QStringLiteral("record 0 is %1, the last live reading was %2")
                .arg(ChannelsText(Channels(w.state().Samples[0])), ChannelsText(live));
        QTest::qWait(20);
    }

    const lumetra::Run& taken = w.state().CurrentRun;
    const std::vector<lumetra::SampleRecord> stored(taken.records(), taken.records() + records + 1);
    const int errorsBefore = int(w.prompts->errors.size());
    w.save(path);
    if (w.prompts->errors.size() != errorsBefore)
        return QStringLiteral("SAVE failed: ") + w.prompts->errors.last();

    const lumetra::Parsed<QStringList> read = CrLfLines(path);
    if (!read)
        return QStringLiteral("the saved file: ") + read.why();
    const QStringList& lines = read.value();
    if (lines.size() != records + 2)
        return QStringLiteral("the file has %1 lines, expected %2").arg(lines.size()).arg(records + 2);
    const QChar sep = w.form->decimalSeparator();
    const QString header = QStringLiteral("Anzahl: %1 Intervall [ms]: %2 Kalibrierfaktor: 0").arg(records).arg(intervalMs)
                           + sep + QStringLiteral("01965");
    if (lines[0] != header)
        return QStringLiteral("header \"%1\", expected \"%2\"").arg(lines[0], header);
    for (int i = 0; i <= records; ++i) {
        const QString expected =
            ExpectedRecordLine(i, i == 0 ? live : Channels(stored[std::size_t(i)]), 0.01965, sep);
        if (lines[i + 1] != expected)
            return QStringLiteral("line %1 is \"%2\", expected \"%3\"").arg(i + 2).arg(lines[i + 1], expected);
    }
    return QString();
}
