#pragma once
// The exit codes of "lumetra record". They are documented (--help, the man
// page, the README) and scripts and service units rely on them: never
// renumber one. Where more than one holds, NotWritten goes before
// StoppedEarly, and StoppedEarly before Marked.

namespace lumetra {

enum class RecordExit : int {
    Complete = 0,      // every planned record taken, none marked; the files written
    Usage = 1,         // a wrong command line, refused before anything was opened
    Port = 2,          // the port did not open, or no board answers on it
    StoppedEarly = 3,  // SIGINT or SIGTERM ended the run: what was taken is written
    Marked = 4,        // every record taken, some without a whole reply
    NotWritten = 5,    // a file could not be written; the run stays among the kept runs
};

constexpr int ExitCode(RecordExit e) { return static_cast<int>(e); }

}  // namespace lumetra
