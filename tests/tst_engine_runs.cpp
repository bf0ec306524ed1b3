// The run rules on the engine with its line thread and the capture clock at
// 10 ms, on a counting board: what REC starts and refuses, how a run ends
// (by itself, STOP, MONITOR), the single shot, the trigger and the runs kept
// in the journal. Each wait is for what the engine says, never for a time.
#include "engine_on_a_line.h"
#include "event_waits.h"
#include "trigger_level.h"

#include <QDateTime>
#include <QtTest>

using namespace lumetra;

namespace {

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A rising trigger on channel 1 at a level halfway between `code` and the
// next one, so that `code` itself does not fire.
TriggerSetting RisingAbove(const Engine& engine, int code, int preTrigger)
{
    TriggerSetting t;
    t.on = true;
    t.channel = 1;
    t.condition = TriggerCondition::RisesAbove;
    t.level = ShownValue(code, engine.triggerContext().calFactor, Unit::Volt);
    t.preTriggerRecords = preTrigger;
    return t;
}

bool SameRecords(const Run& a, const Run& b)
{
    if (a.count() != b.count() || a.kind() != b.kind())
        return false;
    for (int k = 1; k <= a.count(); ++k)
        if (!(a.record(k) == b.record(k)))
            return false;
    return true;
}

// Two polls there and back: a step the line had under way has come back by then.
bool LineSettled(EngineOnALine& e)
{
    return e.tick() && e.tick();
}

enum class Ending { Stop, Monitor };

}  // namespace

Q_DECLARE_METATYPE(Ending)

class EngineRunsTest : public QObject {
    Q_OBJECT

private slots:
    // What REC says for each way the engine can stand, and that a refused
    // REC leaves the live display with no run and no capture.
    void recOutcomes_data()
    {
        QTest::addColumn<int>("identify");
        QTest::addColumn<bool>("interval");
        QTest::addColumn<bool>("triggerOn");
        QTest::addColumn<bool>("shrinkBelowPreTrigger");
        QTest::addColumn<bool>("recTwice");
        QTest::addColumn<Engine::RecOutcome>("outcome");
        QTest::addColumn<RunPhase>("phase");
        QTest::newRow("a board answers") << int(SingleShotBoardReply) << true << false << false << false
                                         << Engine::RecOutcome::Started << RunPhase::Recording;
        QTest::newRow("REC again while recording") << int(SingleShotBoardReply) << true << false << false << true
                                                   << Engine::RecOutcome::Ignored << RunPhase::Recording;
        QTest::newRow("no board") << 0 << true << false << false << false << Engine::RecOutcome::LinkMissing
                                  << RunPhase::Monitoring;
        QTest::newRow("no interval") << int(SingleShotBoardReply) << false << false << false << false
                                     << Engine::RecOutcome::NoInterval << RunPhase::Monitoring;
        QTest::newRow("a trigger") << int(SingleShotBoardReply) << true << true << false << false
                                   << Engine::RecOutcome::WaitingForTrigger << RunPhase::WaitingForTrigger;
        QTest::newRow("a trigger that no longer fits") << int(SingleShotBoardReply) << true << true << true << false
                                                       << Engine::RecOutcome::TriggerRefused << RunPhase::Monitoring;
    }
    void recOutcomes()
    {
        QFETCH(int, identify);
        QFETCH(bool, interval);
        QFETCH(bool, triggerOn);
        QFETCH(bool, shrinkBelowPreTrigger);
        QFETCH(bool, recTwice);
        QFETCH(Engine::RecOutcome, outcome);
        QFETCH(RunPhase, phase);

        EngineOnALine e({true, std::uint8_t(identify), false});
        QVERIFY(e.connect());
        e.setRun(100);
        if (!interval) {
            e.engine->setSeconds(1);
            e.engine->setSeconds(0);  // whole seconds, then none: no interval at all
        }
        if (triggerOn)
            QCOMPARE(e.engine->setTrigger(RisingAbove(*e.engine, 250, 50)), std::nullopt);
        if (shrinkBelowPreTrigger)
            e.engine->setRecordCount(20);
        const int samplesBefore = e.samplesAnswered.load();
        if (recTwice)
            QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QCOMPARE(e.engine->rec(Now()), outcome);
        QCOMPARE(e.engine->phase(), phase);

        if (phase == RunPhase::Recording || phase == RunPhase::WaitingForTrigger) {
            // The line starts its capture clock when the run reaches it.
            QVERIFY(RunUntil([&] { return e.engine->captureTimerRunning(); }, 5000));
            QVERIFY(e.waitForSamples(samplesBefore + 3));
            return;
        }
        QVERIFY(LineSettled(e));
        QCOMPARE(e.run().count(), 0);
        QCOMPARE(e.recordsTaken, 0);
        QVERIFY(!e.engine->captureTimerRunning());
        if (outcome == Engine::RecOutcome::LinkMissing || outcome == Engine::RecOutcome::TriggerRefused)
            QVERIFY2(!e.notice.isEmpty(), "a refused REC says why");
    }

    // A run that ends by itself: the last record ends the capture, the phase
    // is Ending until the next display tick finishes the run, and only that
    // tick says so.
    void aRunEndsAndTheNextTickFinishesIt()
    {
        EngineOnALine e(true);
        QVERIFY(e.connect());
        e.setRun(25);
        e.phases.clear();
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.completed == 1; }, 10000));
        QCOMPARE(e.engine->phase(), RunPhase::Ending);
        QVERIFY(RunUntil([&] { return !e.engine->captureTimerRunning(); }, 5000));
        QCOMPARE(e.recordsTaken, 25);
        QCOMPARE(e.run().count(), 25);
        QCOMPARE(e.run().standing(), RunStanding::Ended);
        QVERIFY(Consecutive(e.run()));

        QVERIFY(e.tick());
        QVERIFY(e.ticks.last().endOfRun);
        QCOMPARE(e.engine->phase(), RunPhase::Finished);
        QVERIFY(e.engine->finishedRunOnScreen());
        QVERIFY(e.tick());
        QVERIFY(!e.ticks.last().endOfRun);
        QCOMPARE(e.phases, (QList<RunPhase>{RunPhase::Recording, RunPhase::Ending, RunPhase::Finished}));
        QCOMPARE(e.run().count(), 25);
    }

    // STOP and MONITOR in the middle of a run: the run keeps what it took and
    // no record comes after; STOP leaves it on screen, MONITOR goes back to
    // the live display with the run kept.
    void aRunEndedEarly_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<RunPhase>("phase");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("STOP") << Ending::Stop << RunPhase::Finished << true;
        QTest::newRow("MONITOR") << Ending::Monitor << RunPhase::Monitoring << false;
    }
    void aRunEndedEarly()
    {
        QFETCH(Ending, ending);
        QFETCH(RunPhase, phase);
        QFETCH(bool, onScreen);

        EngineOnALine e({true, SingleShotBoardReply, true});
        QVERIFY(e.connect());
        e.setRun(2000);
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.recordsTaken >= 8; }, 10000));
        if (ending == Ending::Stop)
            QCOMPARE(e.engine->stop(), Engine::StopOutcome::Stopped);
        else
            e.engine->monitor();
        QCOMPARE(e.engine->phase(), phase);
        // The line stops its capture clock once STOP or MONITOR reaches it.
        QVERIFY(RunUntil([&] { return !e.engine->captureTimerRunning(); }, 5000));
        const int kept = e.run().count();
        QVERIFY(LineSettled(e));
        QCOMPARE(e.run().count(), kept);
        QVERIFY(kept >= 8 && kept < 2000);
        QCOMPARE(e.run().standing(), RunStanding::Stopped);
        QVERIFY(Consecutive(e.run()));
        QCOMPARE(e.engine->finishedRunOnScreen(), onScreen);
        QCOMPARE(e.completed, 0);

        const QList<KeptRun> runs = e.engine->keptRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].summary.recordCount, kept);
        QCOMPARE(runs[0].summary.standing, RunStanding::Stopped);
        // Nothing is running any more: STOP has nothing to stop.
        QCOMPARE(e.engine->stop(), Engine::StopOutcome::NotRecording);
    }

    // The single shot on the line thread: its burst is the run, refused
    // while one is under way or a run records.
    void theSingleShot()
    {
        EngineOnALine f(true);
        QVERIFY(f.connect());
        QVERIFY(f.ticks.last().singleShotBoard);
        f.phases.clear();
        QCOMPARE(f.engine->singleShot(Now()), Engine::ShotOutcome::Started);
        QCOMPARE(f.engine->phase(), RunPhase::SingleShot);
        QCOMPARE(f.engine->singleShot(Now()), Engine::ShotOutcome::Refused);  // its burst has not come back yet
        QVERIFY(RunUntil([&] { return f.shots == 1; }, 5000));
        QCOMPARE(f.engine->phase(), RunPhase::Finished);
        QCOMPARE(f.phases, (QList<RunPhase>{RunPhase::SingleShot, RunPhase::Finished}));
        QCOMPARE(f.run().kind(), RunKind::SingleShot);
        QCOMPARE(f.run().count(), SingleShotCount);
        for (int k : {1, 2, 199, 200, 201, 1000})
            QCOMPARE(int(f.run().record(k).Ch1), k % 200);
        QVERIFY(f.engine->finishedRunOnScreen());

        f.setRun(100);
        QCOMPARE(f.engine->rec(Now()), Engine::RecOutcome::Started);
        QCOMPARE(f.engine->singleShot(Now()), Engine::ShotOutcome::Refused);  // not while a run records
        QCOMPARE(f.engine->phase(), RunPhase::Recording);
        QCOMPARE(f.engine->stop(), Engine::StopOutcome::Stopped);
    }

    // The trigger on the line thread: the counting board's channel 1 is a
    // ramp, so the trigger record is the first sample above the level and
    // the pre-trigger records are the samples just before it.
    void theTriggerStartsTheRunAtTheCrossing()
    {
        EngineOnALine e(true);
        QVERIFY(e.connect());
        e.setRun(40);
        const int code = e.samplesAnswered.load() + 30;  // some samples wait before it
        QCOMPARE(e.engine->setTrigger(RisingAbove(*e.engine, code, 10)), std::nullopt);
        e.phases.clear();
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::WaitingForTrigger);
        QVERIFY(e.engine->waitingForTrigger());
        QVERIFY(RunUntil([&] { return e.triggered == 1; }, 10000));
        QCOMPARE(e.engine->phase(), RunPhase::Recording);
        QVERIFY(RunUntil([&] { return e.completed == 1; }, 10000));
        QCOMPARE(e.run().count(), 40);
        QCOMPARE(e.run().trigger().record, 11);
        QCOMPARE(int(e.run().record(11).Ch1), code + 1);
        QCOMPARE(int(e.run().record(1).Ch1), code - 9);
        QVERIFY(Consecutive(e.run()));
        QVERIFY(e.tick());
        QCOMPARE(e.engine->phase(), RunPhase::Finished);
        QCOMPARE(e.phases, (QList<RunPhase>{RunPhase::WaitingForTrigger, RunPhase::Recording, RunPhase::Ending,
                                            RunPhase::Finished}));
    }

    // While the trigger waits: STOP and MONITOR leave no run and keep
    // nothing; "Jetzt starten" begins the run with the next sample.
    void whileTheTriggerWaits_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<RunPhase>("phase");
        QTest::newRow("STOP") << QStringLiteral("stop") << RunPhase::Monitoring;
        QTest::newRow("MONITOR") << QStringLiteral("monitor") << RunPhase::Monitoring;
        QTest::newRow("Jetzt starten") << QStringLiteral("now") << RunPhase::Recording;
    }
    void whileTheTriggerWaits()
    {
        QFETCH(QString, action);
        QFETCH(RunPhase, phase);

        EngineOnALine e({true, SingleShotBoardReply, true});
        QVERIFY(e.connect());
        e.setRun(30);
        // The counting board's ramp, a sample or two on after the first
        // poll, needs some 200 samples (2 s) to reach the level.
        QVERIFY(e.samplesAnswered.load() < 10);
        QCOMPARE(e.engine->setTrigger(RisingAbove(*e.engine, 200, 5)), std::nullopt);
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::WaitingForTrigger);
        const int armedAt = e.samplesAnswered.load();
        QVERIFY(e.waitForSamples(armedAt + 8));
        if (action == QLatin1String("stop")) {
            QCOMPARE(e.engine->stop(), Engine::StopOutcome::NoRun);
        } else if (action == QLatin1String("monitor")) {
            e.engine->monitor();
        } else {
            e.engine->startNow();
            QVERIFY(RunUntil([&] { return e.triggered == 1; }, 5000));
        }
        QCOMPARE(e.engine->phase(), phase);
        if (phase == RunPhase::Recording) {
            QVERIFY(RunUntil([&] { return e.completed == 1; }, 10000));
            QCOMPARE(e.run().trigger().record, 6);  // the five waiting samples before it
            QCOMPARE(e.run().count(), 30);
            QVERIFY(Consecutive(e.run()));
            return;
        }
        QVERIFY(LineSettled(e));
        QCOMPARE(e.triggered, 0);
        QVERIFY(!e.engine->waitingForTrigger());
        QVERIFY(!e.engine->captureTimerRunning());
        QVERIFY(!e.engine->finishedRunOnScreen());
        QVERIFY(e.engine->keptRuns().isEmpty());
        QVERIFY(e.engine->letGoQuestion().isEmpty());
    }

    // A run ended, a run stopped, a run left with MONITOR and a single shot,
    // one after the other: each is kept in the journal with its records as
    // the engine held them, and each opens again as it was.
    void everyKindOfRunIsKept()
    {
        EngineOnALine e({true, SingleShotBoardReply, true});
        QVERIFY(e.connect());
        QList<Run> taken;

        e.setRun(20);
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.completed == 1; }, 10000));
        QVERIFY(e.tick());
        taken << e.run();

        e.setRun(500);
        e.recordsTaken = 0;
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.recordsTaken >= 6; }, 10000));
        QCOMPARE(e.engine->stop(), Engine::StopOutcome::Stopped);
        QVERIFY(LineSettled(e));
        taken << e.run();

        e.recordsTaken = 0;
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.recordsTaken >= 6; }, 10000));
        const Run beforeMonitor = e.run();
        e.engine->monitor();
        QVERIFY(LineSettled(e));
        taken << beforeMonitor;

        QCOMPARE(e.engine->singleShot(Now()), Engine::ShotOutcome::Started);
        QVERIFY(RunUntil([&] { return e.shots == 1; }, 5000));
        taken << e.run();

        const QList<KeptRun> runs = e.engine->keptRuns();
        QCOMPARE(runs.size(), 4);
        // The newest first.
        const QList<RunStanding> standings{RunStanding::Ended, RunStanding::Stopped, RunStanding::Stopped,
                                           RunStanding::Ended};
        for (int k = 0; k < 4; ++k) {
            const Run& run = taken[3 - k];
            QCOMPARE(runs[k].summary.recordCount, run.count());
            QCOMPARE(runs[k].summary.standing, standings[3 - k]);
            QVERIFY(e.engine->openKept(runs[k].path).ok());
            QCOMPARE(e.engine->shownRun(), k == 0 ? ShownRun::Own : ShownRun::Kept);
            QVERIFY2(SameRecords(e.run(), run), qPrintable(QStringLiteral("kept run %1").arg(k)));
        }
        // Nothing is opened while a run records.
        e.setRun(100);
        QCOMPARE(e.engine->rec(Now()), Engine::RecOutcome::Started);
        QVERIFY(!e.engine->openKept(runs[1].path).ok());
        QCOMPARE(e.engine->stop(), Engine::StopOutcome::Stopped);
    }
};

QTEST_GUILESS_MAIN(EngineRunsTest)
#include "tst_engine_runs.moc"
