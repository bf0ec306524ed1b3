#pragma once
// The engine without a window on scripted counting boards (counting_board.h),
// one per port choice, with its line thread or without one. It notes what
// the engine said through its signals and on which thread each line
// operation ran, and waits for what a test expects to come.

#include "engine.h"
#include "fake_speaker.h"
#include "protocol.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <memory>

struct EngineOnALine {
    struct Options {
        // Without one every exchange runs at once on the test's thread.
        bool lineThread = true;
        // What the board answers to the identify command (0: nothing).
        std::uint8_t identify = lumetra::SingleShotBoardReply;
        // The run journal in the test's folder, so that runs are kept.
        bool keepRuns = false;
    };

    QTemporaryDir folder;
    QString previousFolder;
    FakeSpeaker speaker;
    std::atomic<int> onEngineThread{0};
    std::atomic<int> onOtherThread{0};
    // Sample commands the boards answered, counted where the line runs.
    std::atomic<int> samplesAnswered{0};
    std::unique_ptr<lumetra::Engine> engine;
    QList<lumetra::TickReport> ticks;
    QList<lumetra::RunPhase> phases;
    QString notice;
    int completed = 0;
    int shots = 0;
    int triggered = 0;
    int recordsTaken = 0;  // the count the latest recordsTaken() said

    explicit EngineOnALine(bool lineThread, std::uint8_t identify = lumetra::SingleShotBoardReply);
    explicit EngineOnALine(const Options& options);
    ~EngineOnALine();
    EngineOnALine(const EngineOnALine&) = delete;
    EngineOnALine& operator=(const EngineOnALine&) = delete;

    // One display tick, until its steps have run.
    bool tick();
    // COM1 chosen and one display tick after it.
    bool connect();
    // `records` records at `ms` milliseconds, as the up-downs set them.
    void setRun(int records, int ms = 10);
    // Runs the event loop until the engine is in `phase`.
    bool waitForPhase(lumetra::RunPhase phase, int timeoutMs = 10000);
    // ... until the boards answered `samples` sample commands in all.
    bool waitForSamples(int samples, int timeoutMs = 10000);

    const lumetra::Run& run() const;
};

// Each record of the counting board follows the one before it, each whole.
bool Consecutive(const lumetra::Run& run);
