#pragma once
// Where the window's run stands, and where the run on screen came from.

namespace lumetra {

enum class RunPhase {
    NoPort,      // no port chosen yet
    Monitoring,  // the live display; no run on screen
    WaitingForTrigger,  // REC armed the trigger; no record yet
    Recording,   // a run is being taken
    Ending,      // its last record was taken; the next tick ends it
    SingleShot,  // the burst is being read
    Finished,    // a finished run is on screen (taken here, or opened again)
};

// Where the run on screen came from.
enum class ShownRun { None, Own, Kept, DataFile };

}  // namespace lumetra
