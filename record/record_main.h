#pragma once
// "lumetra record": the whole program without a window. Reads the command
// line before any application object, then runs the recorder on a
// QCoreApplication, which needs no display and no Qt platform plugin.

namespace lumetra {

// True when the program was started as "lumetra record ...".
bool IsRecordCommand(int argc, char* argv[]);

// Runs "lumetra record" and returns its exit code (record_exit.h).
int RecordMain(int argc, char* argv[]);

}  // namespace lumetra
