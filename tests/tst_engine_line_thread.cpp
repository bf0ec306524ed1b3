// The engine without a window. With a line thread, every exchange with the
// board (poll, capture steps, single shot, open and close) runs on that
// thread and never on the engine's, and what comes back is the same run the
// board sent. Without one, every exchange runs at once, in the caller's order.
// The run phase follows what the user did.
#include "engine_on_a_line.h"
#include "event_waits.h"
#include "link_status.h"

#include <QDateTime>
#include <QtTest>

using namespace lumetra;

class EngineLineThreadTest : public QObject {
    Q_OBJECT

private slots:
    void everyExchangeRunsOnTheLineThread()
    {
        EngineOnALine e(true);
        e.engine->choosePort(QStringLiteral("COM1"));
        QVERIFY(e.tick());
        QCOMPARE(e.ticks.last().linkCaption, LinkOkText);
        QVERIFY(e.ticks.last().singleShotBoard);

        e.setRun(40);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.completed == 1; }, 10000));
        QVERIFY(e.tick());
        QVERIFY(e.ticks.last().endOfRun);
        QCOMPARE(e.run().count(), 40);
        QVERIFY(Consecutive(e.run()));
        QVERIFY(!e.engine->captureTimerRunning());

        QCOMPARE(e.engine->singleShot(QDateTime::currentMSecsSinceEpoch()), Engine::ShotOutcome::Started);
        QCOMPARE(e.engine->phase(), RunPhase::SingleShot);
        QVERIFY(RunUntil([&] { return e.shots == 1; }, 5000));
        QCOMPARE(e.run().count(), SingleShotCount);
        QCOMPARE(int(e.run().record(7).Ch1), 7);

        e.engine->closePort();
        QVERIFY(e.tick());  // no poll without a port: at once
        QCOMPARE(e.onEngineThread.load(), 0);
        QVERIFY(e.onOtherThread.load() > 40);
    }

    void withoutALineThreadEverythingRunsAtOnce()
    {
        EngineOnALine e(false);
        e.engine->choosePort(QStringLiteral("COM1"));
        e.engine->tick();
        QCOMPARE(e.ticks.size(), 1);  // no event loop needed
        QCOMPARE(e.ticks.last().linkCaption, LinkOkText);
        e.setRun(10);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::Started);
        for (int period = 1; period <= 10; ++period)
            e.engine->CaptureSample(period);
        QCOMPARE(e.completed, 1);
        QVERIFY(Consecutive(e.run()));
        QCOMPARE(e.onOtherThread.load(), 0);
    }

    // STOP acts at once: a capture step still under way on the line thread
    // when STOP came changes nothing, and no step follows.
    void stopLeavesTheRunAsItStood()
    {
        EngineOnALine e(true);
        e.engine->choosePort(QStringLiteral("COM1"));
        QVERIFY(e.tick());
        e.setRun(2000);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::Started);
        QVERIFY(RunUntil([&] { return e.recordsTaken >= 5; }, 5000));
        QCOMPARE(e.engine->stop(), Engine::StopOutcome::Stopped);
        const int kept = e.run().count();
        QCOMPARE(e.run().standing(), RunStanding::Stopped);
        // Two polls there and back: any step queued before STOP has come back by then.
        QVERIFY(e.tick());
        QVERIFY(e.tick());
        QCOMPARE(e.run().count(), kept);
        QVERIFY(kept >= 5 && kept < 2000);
        QVERIFY(!e.engine->captureTimerRunning());
        QVERIFY(Consecutive(e.run()));
    }

    void thePhaseFollowsTheUser()
    {
        EngineOnALine e(false);
        QCOMPARE(e.engine->phase(), RunPhase::NoPort);
        e.engine->choosePort(QStringLiteral("COM1"));
        e.engine->tick();
        e.setRun(10);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::Started);
        for (int period = 1; period <= 10; ++period)
            e.engine->CaptureSample(period);
        e.engine->tick();
        e.engine->monitor();
        QCOMPARE(e.engine->singleShot(QDateTime::currentMSecsSinceEpoch()), Engine::ShotOutcome::Started);
        QCOMPARE(e.phases, (QList<RunPhase>{RunPhase::Monitoring, RunPhase::Recording, RunPhase::Ending,
                                            RunPhase::Finished, RunPhase::Monitoring, RunPhase::SingleShot,
                                            RunPhase::Finished}));
    }

    // REC starts nothing while the latest poll found no board, nor without an
    // interval; the line is not asked for a sample.
    void recWaitsForABoardAndAnInterval()
    {
        EngineOnALine silent(false, 0);
        silent.engine->choosePort(QStringLiteral("COM1"));
        silent.engine->tick();
        QCOMPARE(silent.ticks.last().linkCaption, LinkMissingText);
        QCOMPARE(silent.engine->rec(0), Engine::RecOutcome::LinkMissing);
        QCOMPARE(silent.engine->phase(), RunPhase::Monitoring);
        QVERIFY(!silent.engine->captureTimerRunning());

        EngineOnALine e(false);
        e.engine->choosePort(QStringLiteral("COM1"));
        e.engine->tick();
        e.engine->setSeconds(1);
        e.engine->setSeconds(0);  // whole seconds, then none: no interval at all
        QCOMPARE(e.engine->rec(0), Engine::RecOutcome::NoInterval);
        QCOMPARE(e.engine->phase(), RunPhase::Monitoring);
    }
};

QTEST_GUILESS_MAIN(EngineLineThreadTest)
#include "tst_engine_line_thread.moc"
