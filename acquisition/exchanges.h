#pragma once
// The four exchanges the program runs with the converter board (the bytes
// themselves are in protocol.h). They take the line and the state, know
// nothing of widgets and return what happened on the line; how the window
// shows it is the display's business (display/link_status.h).
//
// State written here: Samples (record 0 and the single-shot records 1..1000),
// SampleIndex (the live sample resets it) and ReplyBuffer.

#include "module_state.h"
#include "protocol.h"
#include "serial_line.h"

namespace lumetra {

constexpr int RunReplySize = SampleReplySize;

struct LinkTestResult {
    std::uint8_t answer = 0;       // the byte read as the answer (0 when none came)
    bool answered = false;         // the answer names a board (IsBoardReply)
    bool singleShotBoard = false;  // the board answered SingleShotBoardReply
};

// Flush up to four stale bytes, identify, read the answer, pause.
// Tries to recover a lost line first (at most once per call).
LinkTestResult TestLink(SerialLine& line);

// SampleIndex := 0, then the four channel bytes into record 0.
void ReadLiveSample(SerialLine& line, ModuleState& state);

struct RunSampleReply {
    int strayBefore = 0;  // bytes held before the command: late or unasked input
    int received = 0;     // reply bytes that came into ReplyBuffer, 0..4
    bool whole() const { return received == RunReplySize; }
};

// Drops held input, sample command, then four bytes into ReplyBuffer (not
// cleared before, so positions that get no byte keep the previous reply's).
// Dropping what is held first keeps a late or extra byte of an earlier reply
// from being read as this one; the count of what was dropped tells the caller
// that the previous reply was not clean.
RunSampleReply ReadRunSample(SerialLine& line, ModuleState& state);

// Single-shot command, 1000 receives into Ch1 of records 1..1000, then purge.
void ReadSingleShot(SerialLine& line, ModuleState& state);

}  // namespace lumetra
