// A run that starts on a trigger, through the engine on a scripted board:
// the run's first records are the samples taken before the trigger, the
// trigger record is the sample that crossed, nothing is kept before it, and
// STOP while waiting leaves no run. Each sample of the board says which it
// was: channel 2 counts the sample commands, channel 1 plays the signal.
#include "engine.h"
#include "event_waits.h"
#include "fake_serial_line.h"
#include "fake_speaker.h"
#include "protocol.h"
#include "trigger_level.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace lumetra;

namespace {

constexpr int NoSample = -1;

// Channel 1 of sample n (n from 1, the display tick's live reads included).
using Signal = std::function<int(int n)>;

struct TriggeredEngine {
    QTemporaryDir folder;
    QString previousFolder = QDir::currentPath();
    FakeSpeaker speaker;
    // Sample commands answered; counted on the line thread.
    std::shared_ptr<std::atomic<int>> samples = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<Engine> engine;
    int completed = 0;
    int triggered = 0;
    QString notice;

    TriggeredEngine(Signal signal, bool lineThread = false)
    {
        QDir::setCurrent(folder.path());
        EngineSeams seams;
        seams.lineThread = lineThread;
        seams.speaker = &speaker;
        seams.separator = QLatin1Char(',');
        seams.journalFolder = folder.path();
        std::shared_ptr<std::atomic<int>> count = samples;
        seams.makeSerialLine = [signal, count] {
            auto line = std::make_unique<FakeSerialLine>();
            line->board = [signal, count](std::uint8_t command) -> QByteArray {
                if (command == IdentifyCommand)
                    return QByteArray(1, char(StandardBoardReply));
                if (command != SampleCommand)
                    return {};
                const int n = ++*count;
                QByteArray reply;
                reply.append(char(std::clamp(signal(n), 0, 255)));
                reply.append(char(n % 256));
                reply.append(char(n / 256 % 256));
                reply.append(char(0));
                return reply;
            };
            return line;
        };
        engine = std::make_unique<Engine>(std::move(seams));
        QObject::connect(engine.get(), &Engine::runComplete, [this] { ++completed; });
        QObject::connect(engine.get(), &Engine::triggered, [this] { ++triggered; });
        QObject::connect(engine.get(), &Engine::noticeChanged, [this](const QString& text) { notice = text; });
        engine->start(QStringLiteral("REROR.cal"));
        engine->choosePort(QStringLiteral("COM1"));
        engine->tick();
        if (lineThread)
            RunUntil([this] { return *samples > 0; }, 5000);
    }
    ~TriggeredEngine()
    {
        engine.reset();
        QDir::setCurrent(previousFolder);
    }
    const ModuleState& state() const { return engine->state(); }
    // Sample number the run's record `i` came from.
    int sampleOf(int i) const
    {
        const SampleRecord& r = state().CurrentRun.record(i);
        return r.Ch2 + 256 * r.Ch3;
    }
    // Capture steps for periods from..to, stopping once the run completed.
    void capture(int from, int to)
    {
        for (int p = from; p <= to && completed == 0; ++p)
            engine->CaptureSample(p);
    }
};

// A level halfway between codes: a value shown for code `code` (volts at the
// engine's factor) counts as equal, so `code` itself does not fire.
double LevelAtCode(const TriggeredEngine& e, int code)
{
    return ShownValue(code, e.state().CalFactor, Unit::Volt);
}

TriggerSetting Rising(double level, int preTrigger, int hysteresis = DefaultHysteresisSteps)
{
    TriggerSetting t;
    t.on = true;
    t.channel = 1;
    t.condition = TriggerCondition::RisesAbove;
    t.level = level;
    t.hysteresisSteps = hysteresis;
    t.preTriggerRecords = preTrigger;
    return t;
}

// The first sample n > after whose signal is above `code`, having been at or
// below code - hysteresis before it.
int FirstCrossing(const Signal& signal, int after, int code, int hysteresis)
{
    bool armed = false;
    for (int n = after + 1; n < after + 100000; ++n) {
        const int v = std::clamp(signal(n), 0, 255);
        if (armed && v > code)
            return n;
        if (v <= code - hysteresis)
            armed = true;
    }
    return NoSample;
}

}  // namespace

class EngineTriggerRunTest : public QObject {
    Q_OBJECT

private slots:
    // A ramp with a step of noise either way: one trigger, at the first
    // sample above the level; the N samples before it open the run.
    void aNoisyRampStartsTheRunAtItsCrossing_data()
    {
        QTest::addColumn<int>("preTrigger");
        QTest::addColumn<int>("hysteresis");
        QTest::newRow("10 before") << 10 << 2;
        QTest::newRow("none before") << 0 << 2;
        QTest::newRow("no hysteresis") << 5 << 0;
        QTest::newRow("all but one before") << 39 << 2;
    }
    void aNoisyRampStartsTheRunAtItsCrossing()
    {
        QFETCH(int, preTrigger);
        QFETCH(int, hysteresis);
        const Signal ramp = [](int n) { return 60 + n / 2 + ((n % 3) - 1); };
        TriggeredEngine e(ramp);
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(40);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), preTrigger, hysteresis)), std::nullopt);

        const int before = *e.samples;
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        QCOMPARE(e.engine->phase(), RunPhase::WaitingForTrigger);
        QVERIFY2(e.notice.startsWith(QStringLiteral("Warte auf Trigger: CH1 steigt über 2,36 V (jetzt ")),
                 qPrintable(e.notice));
        e.capture(1, 1000);
        QCOMPARE(e.triggered, 1);
        QCOMPARE(e.completed, 1);

        const Run& run = e.state().CurrentRun;
        QCOMPARE(run.count(), 40);
        QCOMPARE(run.trigger().record, preTrigger + 1);
        QCOMPARE(run.trigger().condition, QStringLiteral("CH1 steigt über 2,36 V"));
        const int crossing = FirstCrossing(ramp, before, 120, hysteresis);
        QCOMPARE(e.sampleOf(run.trigger().record), crossing);
        // The records before it are the samples right before, in order; then
        // the run goes on sample by sample.
        for (int i = 1; i <= run.count(); ++i) {
            QCOMPARE(e.sampleOf(i), crossing - (preTrigger + 1) + i);
            QVERIFY(run.wholeReply(i));
        }
        QVERIFY2(e.notice.isEmpty() || e.notice.startsWith(QStringLiteral("Trigger an")), qPrintable(e.notice));
    }

    // A signal already above the level when REC arms it fires only after it
    // went below by the hysteresis and crossed again; a falling trigger on a
    // rising edge never fires.
    void onlyAnEdgeFires()
    {
        // High for 20 samples, low for 20, then high again.
        const Signal square = [](int n) { return (n / 20) % 2 == 0 ? 200 : 40; };
        TriggeredEngine e(square);
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(10);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), 3)), std::nullopt);
        const int before = *e.samples;
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        e.capture(1, 200);
        QCOMPARE(e.triggered, 1);
        const int trigger = e.sampleOf(e.state().CurrentRun.trigger().record);
        QCOMPARE(trigger, FirstCrossing(square, before, 120, 2));
        QVERIFY(trigger - before > 20);  // not the first sample, although it was above
        QCOMPARE(square(trigger), 200);
        QCOMPARE(square(e.sampleOf(3)), 40);
    }

    // The trigger came before the ring was full: the run starts with the
    // samples there were, and the notice says how many.
    void anEarlyTriggerStartsWithFewerRecords()
    {
        const Signal step = [](int n) { return n < 8 ? 40 : 200; };
        TriggeredEngine e(step);
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(30);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), 20)), std::nullopt);
        const int before = *e.samples;
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        const int beforeStep = 7 - before;  // samples of the run below the level
        QVERIFY(beforeStep > 0 && beforeStep < 20);
        e.capture(1, 200);
        QCOMPARE(e.state().CurrentRun.trigger().record, beforeStep + 1);
        QCOMPARE(e.sampleOf(beforeStep + 1), 8);
        QCOMPARE(e.state().CurrentRun.count(), 30);
        QVERIFY2(e.notice.contains(QStringLiteral("nach %1 von 20").arg(beforeStep)), qPrintable(e.notice));
    }

    // STOP while waiting: no run, nothing kept, back to the live display.
    void stopWhileWaitingLeavesNoRun()
    {
        TriggeredEngine e([](int) { return 40; });
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(30);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), 5)), std::nullopt);
        const int kept = int(e.engine->keptRuns().size());
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        e.capture(1, 50);
        QCOMPARE(e.engine->stop(), Engine::StopOutcome::NoRun);
        QCOMPARE(e.triggered, 0);
        QCOMPARE(e.engine->phase(), RunPhase::Monitoring);
        QVERIFY(!e.state().Recording);
        QVERIFY(!e.state().RunActive);
        QVERIFY(!e.engine->finishedRunOnScreen());
        QVERIFY(e.engine->letGoQuestion().isEmpty());
        QCOMPARE(int(e.engine->keptRuns().size()), kept);
        QVERIFY(!QFileInfo::exists(e.folder.filePath(QStringLiteral("run.journal"))));
        QVERIFY2(e.notice.contains(QStringLiteral("STOP vor dem Trigger")), qPrintable(e.notice));
        // A capture step queued before STOP changes nothing.
        e.capture(51, 52);
        QVERIFY(!e.state().Recording);
        QVERIFY(!e.engine->captureTimerRunning());
    }

    // "Jetzt starten": the next sample is the trigger record.
    void startNowTriggersAtTheNextSample()
    {
        TriggeredEngine e([](int) { return 40; });
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(20);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), 4)), std::nullopt);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        e.capture(1, 6);
        QCOMPARE(e.triggered, 0);
        const int next = *e.samples + 1;
        e.engine->startNow();
        e.capture(7, 7);
        QCOMPARE(e.triggered, 1);
        QCOMPARE(e.state().CurrentRun.trigger().record, 5);
        QCOMPARE(e.sampleOf(5), next);
        QCOMPARE(e.sampleOf(1), next - 4);
        e.capture(8, 100);
        QCOMPARE(e.completed, 1);
        QCOMPARE(e.sampleOf(20), next + 15);
    }

    // A delay after the trigger: the trigger record is the sample the delay
    // after the one that crossed; the ring keeps filling meanwhile.
    void aDelayMovesTheTriggerRecord()
    {
        const Signal step = [](int n) { return n < 60 ? 40 : 200; };
        TriggeredEngine e(step);
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(20);
        TriggerSetting t = Rising(LevelAtCode(e, 120), 8);
        t.delaySeconds = 0.05;  // five samples at 10 ms
        QCOMPARE(e.engine->setTrigger(t), std::nullopt);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        e.capture(1, 200);
        QCOMPARE(e.state().CurrentRun.trigger().record, 9);
        QCOMPARE(e.sampleOf(9), 65);
        QCOMPARE(e.sampleOf(1), 57);
    }

    // A setting that no longer fits the run (the record count shrank below
    // the pre-trigger) is refused at REC, with the reason.
    void recRefusesASettingThatNoLongerFits()
    {
        TriggeredEngine e([](int) { return 40; });
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(100);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), 50)), std::nullopt);
        e.engine->setRecordCount(20);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::TriggerRefused);
        QVERIFY(!e.state().Recording);
        QVERIFY2(e.notice.startsWith(QStringLiteral("REC startet nichts: ")), qPrintable(e.notice));
    }

    // With the line thread and the capture timer at 10 ms: the trigger
    // record is the sample that crossed, and the run is whole.
    void atTenMillisecondsOnTheLineThread()
    {
        const Signal ramp = [](int n) { return 30 + n; };
        TriggeredEngine e(ramp, true);
        e.engine->setMilliseconds(10);
        e.engine->setRecordCount(100);
        QCOMPARE(e.engine->setTrigger(Rising(LevelAtCode(e, 120), 25)), std::nullopt);
        QCOMPARE(e.engine->rec(QDateTime::currentMSecsSinceEpoch()), Engine::RecOutcome::WaitingForTrigger);
        QVERIFY(RunUntil([&] { return e.completed == 1; }, 20000));
        const Run& run = e.state().CurrentRun;
        QCOMPARE(run.trigger().record, 26);
        // Every sample while waiting went past the detector, so the one
        // that fired is the first above the level, whatever the machine did.
        QCOMPARE(int(run.record(26).Ch1), 121);
        QVERIFY(int(run.record(25).Ch1) == 120 || !run.wholeReply(25));
        QCOMPARE(run.count(), 100);
    }
};

QTEST_GUILESS_MAIN(EngineTriggerRunTest)
#include "tst_engine_trigger_run.moc"
