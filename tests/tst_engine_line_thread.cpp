// The engine without a window. With a line thread, every exchange with the
// board (poll, capture steps, single shot, open and close) runs on that
// thread and never on the engine's, and what comes back is the same run the
// board sent. Without one, every exchange runs at once, in the caller's order.
// The run phase follows what the user did.
#include "counting_board.h"
#include "engine.h"
#include "event_waits.h"
#include "fake_serial_line.h"
#include "fake_speaker.h"
#include "link_status.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace lumetra;

namespace {

// An engine on scripted counting boards, one per port choice, that notes on
// which thread each line operation ran.
struct EngineOnALine {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    FakeSpeaker speaker;
    std::atomic<int> onEngineThread{0};
    std::atomic<int> onOtherThread{0};
    std::unique_ptr<Engine> engine;
    QList<TickReport> ticks;
    QList<RunPhase> phases;
    int completed = 0;
    int shots = 0;

    // `identify`: what the board answers to the identify command (0: nothing).
    explicit EngineOnALine(bool lineThread, std::uint8_t identify = SingleShotBoardReply)
    {
        QDir::setCurrent(folder.path());
        EngineSeams seams;
        seams.lineThread = lineThread;
        seams.speaker = &speaker;
        const std::thread::id engineThread = std::this_thread::get_id();
        seams.makeSerialLine = [this, engineThread, identify] {
            auto line = std::make_unique<FakeSerialLine>();
            PlayCountingBoard(*line, identify);
            line->observer = [this, engineThread](const FakeSerialLine::Call&) {
                ++(std::this_thread::get_id() == engineThread ? onEngineThread : onOtherThread);
            };
            return line;
        };
        engine = std::make_unique<Engine>(std::move(seams));
        QObject::connect(engine.get(), &Engine::ticked, [this](const TickReport& r) { ticks << r; });
        QObject::connect(engine.get(), &Engine::phaseChanged, [this](RunPhase p) { phases << p; });
        QObject::connect(engine.get(), &Engine::runComplete, [this] { ++completed; });
        QObject::connect(engine.get(), &Engine::singleShotDone, [this] { ++shots; });
        engine->start(QStringLiteral("REROR.cal"));
    }
    ~EngineOnALine()
    {
        engine.reset();
        QDir::setCurrent(previousFolder);
    }
    // One display tick, until its steps have run.
    bool tick()
    {
        const int before = int(ticks.size());
        engine->tick();
        return RunUntil([&] { return int(ticks.size()) > before; }, 5000);
    }
    // 10 ms and `records` records, as the up-downs set them.
    void setRun(int records)
    {
        engine->setMilliseconds(10);
        engine->setRecordCount(records);
    }
    const ModuleState& state() const { return engine->state(); }
};

// Each record the counting board sent follows the one before it.
bool Consecutive(const Run& run)
{
    for (int k = 2; k <= run.count(); ++k)
        if (run.record(k).Ch1 != std::uint8_t(run.record(k - 1).Ch1 + 1) || !run.wholeReply(k))
            return false;
    return run.wholeReply(1);
}

}  // namespace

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
        QCOMPARE(e.state().CurrentRun.count(), 40);
        QVERIFY(Consecutive(e.state().CurrentRun));
        QVERIFY(!e.engine->captureTimerRunning());

        QCOMPARE(e.engine->singleShot(QDateTime::currentMSecsSinceEpoch()), Engine::ShotOutcome::Started);
        QCOMPARE(e.engine->phase(), RunPhase::SingleShot);
        QVERIFY(RunUntil([&] { return e.shots == 1; }, 5000));
        QCOMPARE(e.state().CurrentRun.count(), SingleShotCount);
        QCOMPARE(int(e.state().CurrentRun.record(7).Ch1), 7);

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
        QVERIFY(Consecutive(e.state().CurrentRun));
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
        QVERIFY(RunUntil([&] { return e.state().SampleIndex >= 5; }, 5000));
        QCOMPARE(e.engine->stop(), Engine::StopOutcome::Stopped);
        const int kept = e.state().CurrentRun.count();
        QCOMPARE(e.state().CurrentRun.standing(), RunStanding::Stopped);
        // Two polls there and back: any step queued before STOP has come back by then.
        QVERIFY(e.tick());
        QVERIFY(e.tick());
        QCOMPARE(e.state().CurrentRun.count(), kept);
        QVERIFY(kept >= 5 && kept < 2000);
        QVERIFY(!e.engine->captureTimerRunning());
        QVERIFY(Consecutive(e.state().CurrentRun));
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
