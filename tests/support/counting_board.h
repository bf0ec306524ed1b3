#pragma once
// A scripted board whose n-th sample reply (n counted from 1) is n, n+1, n+2,
// n+3 (mod 256): every record tells which sample command it answered and that
// the channels kept their order. It answers the identify command with
// `identify` (nothing when 0) and the single-shot command with the readings
// k mod 200, k = 1..1000.

#include "fake_serial_line.h"
#include "protocol.h"

#include <QByteArray>

#include <cstdint>

struct CountingBoard {
    std::uint8_t identify = lumetra::StandardBoardReply;
    int replyLength = lumetra::SampleReplySize;  // bytes of the next sample replies
    int samplesAnswered = 0;

    // What the board sends back for one command byte.
    QByteArray answer(std::uint8_t command);
};

// `line` plays `board`, which must outlive every byte sent on the line.
void Play(FakeSerialLine& line, CountingBoard& board);

// `line` plays a counting board of its own, which lives as long as the line's script.
void PlayCountingBoard(FakeSerialLine& line, std::uint8_t identify = lumetra::StandardBoardReply);
