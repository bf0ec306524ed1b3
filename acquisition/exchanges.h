#pragma once
// The four exchanges the program runs with the converter board (the bytes
// themselves are in protocol.h). They take the line, know nothing of widgets
// and return what the line brought; where it goes is the caller's business
// (the line worker's, engine/line_worker.h).

#include "line_trust.h"
#include "line_capture.h"
#include "sample_record.h"
#include "protocol.h"
#include "serial_line.h"

#include <cstdint>
#include <vector>

namespace lumetra {

struct LinkTestResult {
    std::uint8_t answer = 0;       // the byte read as the answer (0 when none came)
    bool answered = false;         // the answer names a board (IsBoardReply)
    bool singleShotBoard = false;  // the board answered SingleShotBoardReply
};

// Flush up to four stale bytes, identify, read the answer, pause.
// Tries to recover a lost line first (at most once per call).
LinkTestResult TestLink(SerialLine& line);

// The sample command, then the four channel bytes: the live record.
SampleRecord ReadLiveSample(SerialLine& line);

// Sample command, RunReplyPauseMs, then the four bytes into `reply`, each
// waited for up to RunReplyWaitMs (not cleared before, so positions that get
// no byte keep the previous reply's). Returns how many bytes came, 0..4.
// Whether they are this command's reply is the capture step's question
// (line_trust.h): it clears the line before.
int ReadRunSample(SerialLine& line, ReplyBuffer& reply);

// Single-shot command, 1000 receives (channel 1 of records 1..1000), then purge.
std::vector<std::uint8_t> ReadSingleShot(SerialLine& line);

}  // namespace lumetra
