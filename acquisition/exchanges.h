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

// Sample command, then four bytes into ReplyBuffer (not cleared before).
void ReadRunSample(SerialLine& line, ModuleState& state);

// Single-shot command, 1000 receives into Ch1 of records 1..1000, then purge.
void ReadSingleShot(SerialLine& line, ModuleState& state);

}  // namespace lumetra
