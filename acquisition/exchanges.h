#pragma once
// The converter board's byte protocol: the four exchanges the program runs.
// They take the line and the state and know nothing of widgets.

#include "module_state.h"
#include "serial_line.h"

#include <QString>

namespace lumetra {

constexpr std::uint8_t IdentifyCommand = 111;
constexpr std::uint8_t SampleCommand = 0;
constexpr std::uint8_t SingleShotCommand = 1;
constexpr std::uint8_t StandardBoardReply = 222;
constexpr std::uint8_t SingleShotBoardReply = 1;
constexpr int SingleShotCount = 1000;
constexpr int RunReplySize = 4;

inline const QString LinkOkText = QStringLiteral(" OK ");
inline const QString LinkMissingText = QStringLiteral(" ? ");
inline const QString LinkChosenText = QStringLiteral(" -- ");
inline const QString LinkNoPortText = QStringLiteral(" --- ");

struct LinkTestResult {
    std::uint8_t answer = 0;
    QString linkLabel;            // LinkOkText or LinkMissingText
    bool showSingleShot = false;  // the board answered 1: show the single-shot button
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
