/*
 * Takes one recorded run through the window, from the up-downs to the saved file, and gathers what
 * the rules judge. The board's log is copied before REC: its length tells where the run's commands
 * begin, and the sample commands in it give the run's first reading. Once the run has finished,
 * its records are judged first, then the plot's notice, then the live readouts, and last the file
 * that SAVE wrote. A stage that fails returns its text at once, so SAVE is reached only when the
 * earlier stages passed.
 */
#include "run_check.h"

#include "board_window.h"
#include "protocol.h"
#include "record_lines.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

qint64 SampleCommands(const QList<LoggedCommand>& log)
{
    qint64 n = 0;
    for (const LoggedCommand& c : log)
        n += c.byte == lumetra::SampleCommand && !c.dropped ? 1 : 0;
    return n;
}

// A dropped command uses up no reading, so the count stands still for it: from 40, the commands
// heard, dropped, heard give 40, -1, 41.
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
    // Any byte other than the identify command is taken, so a stray command during the run shows
    // up in the rules' counts.
    QList<LoggedCommand> run;
    for (qsizetype i = from; i < log.size() && log[i].byte != lumetra::IdentifyCommand; ++i)
        run << log[i];
    return run;
}

namespace {

// Record 0 is the live record: the last reading of a display tick, as the
// readouts show it (volts at the built-in factor). Waits up to 5 s for a tick
// to show the board's last reading; nothing when it never does.
std::optional<std::array<int, 4>> LiveRecordSettles(BoardWindow& w)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Worked out anew on each pass, as more commands may arrive during the wait. Readings
        // count from 0: after 41 commands the last one is reading 40.
        const std::array<int, 4> live = PredictableReading(w.board.count(lumetra::SampleCommand) - 1);
        if (w.ui().readoutCounts(0.01965) == live)
            return live;
        if (clock.elapsed() > 5000)
            return std::nullopt;
        // Keeps the event loop running, without which the window could not show another tick.
        QTest::qWait(20);
    }
}

QString MsAfter(qint64 fromNs, const LoggedCommand& c)
{
    return QString::number(double(c.ns - fromNs) / 1e6, 'f', 1);
}

}  // namespace

QString RecordSaveAndCheck(BoardWindow& w, int records, int intervalMs, const QString& path, MarksAllowed allowed,
                           const std::function<void()>& afterRec)
{
    w.setIntervalMs(intervalMs);
    w.setRecordCount(records);
    using Part = WindowDriver::Part;
    // Reads the values back, so a setting the up-downs did not take ends the check before REC.
    if (w.ui().text(Part::Milliseconds) != QString::number(intervalMs)
        || w.ui().text(Part::RecordCount) != QString::number(records))
        return QStringLiteral("the up-downs did not set %1 ms and %2 records").arg(intervalMs).arg(records);

    const QList<LoggedCommand> before = w.board.commands();
    qint64 firstReading = 0;
    for (const LoggedCommand& c : before)
        firstReading += c.byte == lumetra::SampleCommand ? 1 : 0;
    QElapsedTimer clock;
    clock.start();
    // Taken before REC, so that a receive started from within rec() still counts as the run's.
    const qint64 recNs = MonotonicNs();
    w.rec();
    if (!w.ui().isEnabled(Part::Stop))
        return QStringLiteral("REC did not start a run (link %1)").arg(w.linkText());
    if (afterRec)
        afterRec();
    // Widened before multiplying, so a long run does not overflow int. 1000 records at 20 ms get
    // 20 s plus 30 s of slack.
    const qint64 planned = qint64(records) * intervalMs;
    if (!w.waitFinished(int(planned + 30000)))
        return QStringLiteral("the run did not finish in time (record %1 of %2)").arg(w.ui().runStatusCount()).arg(records);
    const qint64 took = clock.elapsed();

    RunEvidence evidence;
    // Points into the window's own state, so the evidence holds only while this run is the current
    // one.
    evidence.run = &w.state().CurrentRun;
    evidence.records = records;
    evidence.intervalMs = intervalMs;
    evidence.commands = RunCommands(w.board.commands(), before.size());
    evidence.exchanges = w.timedLine->receivesSince(recNs);
    evidence.firstReading = firstReading;
    const QList<LoggedCommand>& run = evidence.commands;
    if (!run.isEmpty()) {
        qint64 longestGapNs = 0;
        qsizetype longestGapBefore = 0;
        for (qsizetype i = 1; i < run.size(); ++i) {
            if (run[i].ns - run[i - 1].ns > longestGapNs) {
                longestGapNs = run[i].ns - run[i - 1].ns;
                // An index from 0, printed plus one: a gap between run[4] and run[5] reads "before
                // command 6".
                longestGapBefore = i;
            }
        }
        qInfo("%d records at %d ms: %lld ms from REC to the finished run, board saw %lld ms (first command "
              "%s ms after REC), longest gap %lld ms (before command %lld of %lld)",
              records, intervalMs, took, (run.last().ns - run.first().ns) / 1000000,
              qPrintable(MsAfter(recNs, run.first())), longestGapNs / 1000000, qlonglong(longestGapBefore + 1),
              qlonglong(run.size()));
    }
    RecordFindings found;
    const QString broken = JudgeRecords(evidence, allowed, &found);
    // The findings stay zero when a rule before the mark rules breaks, so nothing is printed then.
    if (found.marked > 0 || found.causes.lateExchanges > 0)
        qInfo("%d record(s) without a whole reply: %d in periods the window skipped, %d beside one of the %d "
              "exchange(s) this machine delivered late, %d otherwise",
              found.marked, found.causes.skipped, found.causes.besideLate, found.causes.lateExchanges,
              found.causes.unexplained);
    if (!broken.isEmpty())
        return broken + QStringLiteral(" (%1 sample commands, the run seen finished %2 ms after REC)")
                            .arg(run.size())
                            .arg(took);
    if (const QString notice = PlotCountsMarks(w.ui().plotDescription(), found.marked);
        !notice.isEmpty())
        return notice;

    const std::optional<std::array<int, 4>> live = LiveRecordSettles(w);
    if (!live)
        return QStringLiteral("record 0 is %1, the last live reading was %2")
            .arg(ChannelsText(w.ui().readoutCounts(0.01965)),
                 ChannelsText(PredictableReading(w.board.count(lumetra::SampleCommand) - 1)));

    const lumetra::Run& taken = w.state().CurrentRun;
    // A copy of records 0..records, hence the + 1, taken before SAVE so the file is compared with
    // the store as it was.
    const std::vector<lumetra::SampleRecord> stored(taken.records(), taken.records() + records + 1);
    // Errors from earlier prompts stay in the list; only growth tells that this SAVE failed.
    const int errorsBefore = int(w.prompts->errors.size());
    w.save(path);
    if (w.prompts->errors.size() != errorsBefore)
        return QStringLiteral("SAVE failed: ") + w.prompts->errors.last();
    const lumetra::Parsed<QStringList> read = CrLfLines(path);
    if (!read)
        return QStringLiteral("the saved file: ") + read.why();
    return FileHoldsTheRun(read.value(), stored, *live, intervalMs, 0.01965, w.form->decimalSeparator());
}
