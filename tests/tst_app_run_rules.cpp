// The rules the window runs on the simulated board are judged by
// (support/run_rules.h), on made-up runs: each rule breaks on the run it is
// there to catch and names itself, and a record that holds a wrong value
// without a mark breaks the run whatever number of marks is allowed.
#include "record_lines.h"
#include "run_notice.h"
#include "run_rules.h"

#include <QtTest>

#include <functional>

using namespace lumetra;

namespace {

constexpr qint64 Ms = 1000000;
constexpr int IntervalMs = 10;
// With no period skipped, record r holds reading 100 + r - 1, so record 7 holds 106, record 6
// holds 105 and record 8 holds 107. The rows below build their wrong values from these neighbours.
constexpr qint64 FirstReading = 100;

// A run of `records` records at 10 ms on a board that answers at once: one
// exchange and one command per record, each record its own reply, but for the
// periods the window skipped (`skipped`: no exchange, no command, marked).
struct MadeRun {
    Run run;
    // Holds a pointer to the run member above once the constructor has finished. A copied MadeRun
    // would still point into the source object, so pass it by reference, as the Spoil functions
    // do.
    RunEvidence evidence;

    MadeRun(int records, const QList<int>& skipped)
    {
        RunStart start;
        start.plannedCount = records;
        start.intervalMs = IntervalMs;
        run.begin(start, SampleRecord{});
        evidence.records = records;
        evidence.intervalMs = IntervalMs;
        evidence.firstReading = FirstReading;
        qint64 reading = FirstReading;
        for (int r = 1; r <= records; ++r) {
            if (skipped.contains(r)) {
                // A skipped period uses up a record number but no reading: the next answered
                // record takes the reading that follows the last one stored. Readings therefore
                // count exchanges, not records.
                run.store(r, SampleRecord{}, false);
                continue;
            }
            // Record 7 starts at 70 ms, its command is logged at 71 ms and its exchange ends at 73
            // ms. The command has to lie within the exchange, and the exchange has to end before
            // record 8 starts at 80 ms.
            const qint64 at = qint64(r) * IntervalMs * Ms;
            TimedReceive exchange;
            exchange.startNs = at;
            exchange.endNs = at + 3 * Ms;
            exchange.count = exchange.received = 4;
            exchange.timeoutMs = 18;
            exchange.record = r;
            evidence.exchanges << exchange;
            LoggedCommand command;
            command.ns = at + Ms;
            evidence.commands << command;
            store(r, reading++, true);
        }
        // The run is finished here, so whatever a Spoil stores or marks afterwards changes a run
        // that has already ended.
        run.finish(RunStanding::Ended, records);
        evidence.run = &run;
    }

    // Overwrites record r with the four channel values that belong to a reading. It leaves the
    // exchange list alone, which is how a test puts the wrong reply into a record that has a good
    // exchange.
    void store(int r, qint64 reading, bool whole)
    {
        const std::array<int, 4> c = PredictableReading(reading);
        // The casts are required: brace initialisation refuses to narrow an int to an 8-bit value.
        run.store(r, SampleRecord{std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), std::uint8_t(c[3])},
                  whole);
    }
    void mark(int r) { run.markWithoutWholeReply(r); }
    // The exchange of record r came back late.
    void late(int r)
    {
        // An exchange of 3 ms becomes one of 13 ms. For record 3 it then runs from 30 to 43 ms,
        // past the start of record 4 at 40 ms, but still under the 18 ms timeout.
        for (TimedReceive& e : evidence.exchanges)
            if (e.record == r)
                e.endNs += 10 * Ms;
    }
};

using Spoil = std::function<void(MadeRun&)>;

}  // namespace

// Lets a test table carry a function as a column. The macro specialises a Qt template, so it has
// to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(Spoil)

class TestRunRules : public QObject {
    Q_OBJECT

private slots:
    void recordRules_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<QList<int>>("skipped");
        QTest::addColumn<Spoil>("spoil");
        QTest::addColumn<int>("cap");  // < 0: a healthy board
        QTest::addColumn<QString>("broken");  // the rule named, empty when none

        // A function that does nothing, not an empty std::function: recordRules() calls the column
        // without testing it, and calling an empty one throws.
        const Spoil none = [](MadeRun&) {};
        QTest::newRow("every record its own reply") << 20 << QList<int>{} << none << -1 << QString();

        // A wrong value shown as a good one breaks the run whatever marks are allowed.
        const Spoil previousReply = [](MadeRun& m) { m.store(7, FirstReading + 5, true); };
        QTest::newRow("the reply before, unmarked") << 20 << QList<int>{} << previousReply << -1 << "own reply or marked";
        // A cap of 20 equals the number of records, so no number of marks could exceed it. The
        // break must come from the value itself.
        QTest::newRow("the reply before, unmarked, many marks allowed")
            << 20 << QList<int>{} << previousReply << 20 << "own reply or marked";
        const Spoil nextReply = [](MadeRun& m) { m.store(7, FirstReading + 7, true); };
        QTest::newRow("the reply after, unmarked") << 20 << QList<int>{} << nextReply << 20 << "own reply or marked";
        const Spoil notTaken = [](MadeRun& m) {
            // Index 6 is record 7 because the list starts at zero and this row skips no period.
            // Renumbering keeps 20 exchanges for 20 commands, so the count rule still holds and
            // cannot hide the one under test.
            m.evidence.exchanges[6].record = 8;  // two exchanges for record 8, none for 7
        };
        QTest::newRow("a record no exchange took, unmarked") << 20 << QList<int>{} << notTaken << 20 << "own reply or marked";
        const Spoil markedWrong = [](MadeRun& m) {
            // The same wrong value as in the unmarked rows; the mark that follows is what makes it
            // acceptable. A single mark needs no cause on a healthy board.
            m.store(7, FirstReading + 5, true);
            m.mark(7);
        };
        QTest::newRow("the reply before, marked") << 20 << QList<int>{} << markedWrong << -1 << QString();

        // Leaves 20 commands and 19 exchanges. Record 20 is now unmarked and without an exchange
        // too, so the row also expects the exchange rule to be the one named first.
        const Spoil lostExchange = [](MadeRun& m) { m.evidence.exchanges.removeLast(); };
        QTest::newRow("a command no exchange sent") << 20 << QList<int>{} << lostExchange << -1
                                                    << "one exchange per command";
        const Spoil moreThanRecords = [](MadeRun& m) {
            // Command and exchange are both doubled, giving 21 of each. They still match one
            // another, and just the comparison with 20 records fails.
            m.evidence.commands << m.evidence.commands.last();
            m.evidence.exchanges << m.evidence.exchanges.last();
        };
        QTest::newRow("more commands than records") << 20 << QList<int>{} << moreThanRecords << -1 << "one command per record";
        const Spoil noCommands = [](MadeRun& m) {
            m.evidence.commands.clear();
            m.evidence.exchanges.clear();
            // Marking the whole run satisfies the rule on wrong values, and the cap of 20 admits
            // all 20 marks. What remains to break is the missing commands.
            for (int r = 1; r <= m.evidence.records; ++r)
                m.mark(r);
        };
        QTest::newRow("no command at all") << 20 << QList<int>{} << noCommands << 20 << "one command per record";

        // Marks on a healthy board need a cause.
        const Spoil causeless = [](MadeRun& m) {
            for (int r : {3, 7, 11, 15})
                m.mark(r);
        };
        QTest::newRow("four marks with no cause") << 20 << QList<int>{} << causeless << -1 << "marks have a cause";
        // A given cap replaces the demand for a cause, and it is inclusive: four marks pass with a
        // cap of 4 and break with a cap of 3.
        QTest::newRow("four marks with no cause, four allowed") << 20 << QList<int>{} << causeless << 4 << QString();
        QTest::newRow("four marks with no cause, three allowed") << 20 << QList<int>{} << causeless << 3 << "marks within the cap";
        const Spoil besideLate = [](MadeRun& m) {
            for (int r : {3, 7, 11, 15}) {
                m.late(r);
                m.mark(r);
                // The record after a late one is marked as well, since the late exchange runs into
                // its period. That makes eight marks, far beyond what passes without a cause, yet
                // the run holds.
                m.mark(r + 1);
            }
        };
        QTest::newRow("eight marks beside late replies") << 20 << QList<int>{} << besideLate << -1 << QString();
        const Spoil threeCauseless = [](MadeRun& m) {
            for (int r : {3, 7, 11})
                m.mark(r);
        };
        // Together with the row of four marks this fixes the limit on a healthy board: three marks
        // without a cause pass, the fourth breaks the run.
        QTest::newRow("three marks with no cause") << 20 << QList<int>{} << threeCauseless << -1 << QString();

        // A window that keeps up skips no more than one stall of the capture
        // timer's limit.
        const int allowed = SkippedPeriodsAllowed(200, IntervalMs);
        QList<int> stall;
        for (int r = 50; r < 50 + allowed; ++r)
            stall << r;
        QTest::newRow("one stall of skipped periods") << 200 << stall << none << -1 << QString();
        // The addition binds before the shift, so record 50 + allowed is appended and the stall
        // grows by one. This changes the list itself, so the row must stay behind the one that
        // uses the shorter stall.
        QTest::newRow("one period more") << 200 << (stall << 50 + allowed) << none << -1 << "few skipped periods";
    }

    void recordRules()
    {
        QFETCH(int, records);
        QFETCH(QList<int>, skipped);
        QFETCH(Spoil, spoil);
        QFETCH(int, cap);
        QFETCH(QString, broken);

        MadeRun m(records, skipped);
        spoil(m);
        const MarksAllowed allowed = cap < 0 ? MarksAllowed::HealthyBoard() : MarksAllowed::AtMost(cap);
        const QString found = JudgeRecords(m.evidence, allowed);
        // An empty name means that all rules must hold. Otherwise the start of the message is
        // compared, which ties the row to one rule and leaves the explanation after the colon free
        // to change.
        if (broken.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.startsWith(QStringLiteral("rule \"%1\" broken: ").arg(broken)), qPrintable(found));
    }

    void plotAndFileRules()
    {
        QCOMPARE(PlotCountsMarks(WithoutReplyNotice(0), 0), QString());
        QVERIFY(PlotCountsMarks(WithoutReplyNotice(2), 3).startsWith(QLatin1String("rule \"plot counts marks\"")));

        // Entry 0 differs from the live values on purpose: the file's line for record 0 must show
        // the live values, while records 1 and 2 come from the store.
        const std::vector<SampleRecord> stored{{1, 2, 3, 4}, {10, 20, 30, 40}, {11, 21, 31, 41}};
        const std::array<int, 4> live{5, 6, 7, 8};
        const QStringList good{QStringLiteral("Anzahl: 2 Intervall [ms]: 10 Kalibrierfaktor: 0,01965"),
                               ExpectedRecordLine(0, live, 0.01965, QLatin1Char(',')),
                               ExpectedRecordLine(1, {10, 20, 30, 40}, 0.01965, QLatin1Char(',')),
                               ExpectedRecordLine(2, {11, 21, 31, 41}, 0.01965, QLatin1Char(','))};
        QCOMPARE(FileHoldsTheRun(good, stored, live, 10, 0.01965, QLatin1Char(',')), QString());

        QStringList swapped = good;
        swapped.swapItemsAt(2, 3);
        QStringList stale = good;
        stale[1] = ExpectedRecordLine(0, {1, 2, 3, 4}, 0.01965, QLatin1Char(','));  // record 0 as REC found it
        QStringList pointHeader = good;
        pointHeader[0].replace(QLatin1Char(','), QLatin1Char('.'));
        // The last case cuts off record 2 while the header still announces two records.
        for (const QStringList& lines : {swapped, stale, pointHeader, good.mid(0, 3)})
            QVERIFY2(FileHoldsTheRun(lines, stored, live, 10, 0.01965, QLatin1Char(','))
                         .startsWith(QLatin1String("rule \"file holds the run\"")),
                     qPrintable(lines.join(QLatin1Char('|'))));
    }
};

QTEST_GUILESS_MAIN(TestRunRules)
#include "tst_app_run_rules.moc"
