#pragma once
// The four exchanges the program runs with the converter board (the bytes
// themselves are in protocol.h). They take the line and the state, know
// nothing of widgets and return what happened on the line; how the window
// shows it is the engine's and the window's business (engine/link_status.h).
//
// State written here: Samples (record 0 and the single-shot records 1..1000),
// SampleIndex (the live sample resets it) and ReplyBuffer.

#include "line_trust.h"
#include "module_state.h"
#include "protocol.h"
#include "serial_line.h"

namespace lumetra {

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

// Sample command, RunReplyPauseMs, then the four bytes into ReplyBuffer, each
// waited for up to RunReplyWaitMs (not cleared before, so positions that get
// no byte keep the previous reply's). Returns how many bytes came, 0..4.
// Whether they are this command's reply is the capture step's question
// (line_trust.h): it clears the line before.
int ReadRunSample(SerialLine& line, ModuleState& state);

// Single-shot command, 1000 receives into Ch1 of records 1..1000, then purge.
void ReadSingleShot(SerialLine& line, ModuleState& state);

}  // namespace lumetra
