/*
 * Runs an engine in a temporary folder against scripted boards and turns its signals into lists
 * and counters that a test can read. Requests go straight to the engine; the waiting methods then
 * run the event loop until those notes, or the engine's phase, show the result. The two counters
 * fed by the line are atomic because the line may run on another thread.
 */
#include "engine_on_a_line.h"

#include "counting_board.h"
#include "event_waits.h"
#include "fake_serial_line.h"

#include <QDir>

#include <thread>

using namespace lumetra;

EngineOnALine::EngineOnALine(bool lineThread, std::uint8_t identify)
    : EngineOnALine(Options{lineThread, identify, false})
{
}

EngineOnALine::EngineOnALine(const Options& options) : previousFolder(QDir::currentPath())
{
    QDir::setCurrent(folder.path());
    EngineSeams seams;
    seams.lineThread = options.lineThread;
    seams.speaker = &speaker;
    if (options.keepRuns)
        seams.journalFolder = folder.filePath(QStringLiteral("runs"));
    const std::thread::id engineThread = std::this_thread::get_id();
    const std::uint8_t identify = options.identify;
    // Each line made gets a fresh board, so its replies count from 1 again, while samplesAnswered
    // goes on across all lines.
    seams.makeSerialLine = [this, engineThread, identify] {
        auto line = std::make_unique<FakeSerialLine>();
        auto board = std::make_shared<CountingBoard>();
        board->identify = identify;
        line->board = [this, board](std::uint8_t command) {
            if (command == SampleCommand)
                ++samplesAnswered;
            return board->answer(command);
        };
        line->observer = [this, engineThread](const FakeSerialLine::Call&) {
            ++(std::this_thread::get_id() == engineThread ? onEngineThread : onOtherThread);
        };
        return line;
    };
    // The signals are connected before start(), so whatever it emits is noted too.
    engine = std::make_unique<Engine>(std::move(seams));
    QObject::connect(engine.get(), &Engine::ticked, [this](const TickReport& r) { ticks << r; });
    QObject::connect(engine.get(), &Engine::phaseChanged, [this](RunPhase p) { phases << p; });
    QObject::connect(engine.get(), &Engine::runComplete, [this] { ++completed; });
    QObject::connect(engine.get(), &Engine::singleShotDone, [this] { ++shots; });
    QObject::connect(engine.get(), &Engine::triggered, [this] { ++triggered; });
    QObject::connect(engine.get(), &Engine::recordsTaken, [this](int taken) { recordsTaken = taken; });
    QObject::connect(engine.get(), &Engine::noticeChanged, [this](const QString& text) { notice = text; });
    engine->start(QStringLiteral("REROR.cal"));
}

EngineOnALine::~EngineOnALine()
{
    // The engine goes first: its signals write to lists declared after it, which would otherwise
    // be destroyed before it.
    engine.reset();
    QDir::setCurrent(previousFolder);
}

bool EngineOnALine::tick()
{
    // Counted before the call, because without a line thread the report may already have come when
    // engine->tick() returns.
    const int before = int(ticks.size());
    engine->tick();
    return RunUntil([&] { return int(ticks.size()) > before; }, 5000);
}

bool EngineOnALine::connect()
{
    engine->choosePort(QStringLiteral("COM1"));
    return tick();
}

void EngineOnALine::setRun(int records, int ms)
{
    engine->setMilliseconds(ms);
    engine->setRecordCount(records);
}

bool EngineOnALine::waitForPhase(RunPhase phase, int timeoutMs)
{
    return RunUntil([&] { return engine->phase() == phase; }, timeoutMs);
}

bool EngineOnALine::waitForSamples(int samples, int timeoutMs)
{
    return RunUntil([&] { return samplesAnswered.load() >= samples; }, timeoutMs);
}

const Run& EngineOnALine::run() const
{
    return engine->state().CurrentRun;
}

bool Consecutive(const Run& run)
{
    // The cast wraps the sum as the board's bytes do: after 255 comes 0, where a plain int would
    // give 256 and never match. The loop starts at 2, so record 1 is checked for wholeness at the
    // end.
    for (int k = 2; k <= run.count(); ++k)
        if (run.record(k).Ch1 != std::uint8_t(run.record(k - 1).Ch1 + 1) || !run.wholeReply(k))
            return false;
    return run.wholeReply(1);
}
