/*
 * Computes a scripted board's reply to a command byte and hooks it into a fake line, where the
 * sample counter carries over from one command to the next.
 */
#include "counting_board.h"

#include <memory>

QByteArray CountingBoard::answer(std::uint8_t command)
{
    if (command == lumetra::IdentifyCommand)
        return identify == 0 ? QByteArray() : QByteArray(1, static_cast<char>(identify));
    if (command == lumetra::SampleCommand) {
        ++samplesAnswered;
        QByteArray reply;
        // Wraps at a byte: with four bytes, the 255th reply is 255, 0, 1, 2.
        for (int k = 0; k < replyLength; ++k)
            reply.append(static_cast<char>((samplesAnswered + k) % 256));
        return reply;
    }
    if (command == lumetra::SingleShotCommand) {
        QByteArray burst;
        for (int k = 1; k <= lumetra::SingleShotCount; ++k)
            burst.append(static_cast<char>(k % 200));
        return burst;
    }
    return {};
}

void Play(FakeSerialLine& line, CountingBoard& board)
{
    line.board = [&board](std::uint8_t command) { return board.answer(command); };
}

void PlayCountingBoard(FakeSerialLine& line, std::uint8_t identify)
{
    // Shared ownership lets copies of the callback keep one board, and so one running sample
    // count.
    auto board = std::make_shared<CountingBoard>();
    board->identify = identify;
    line.board = [board](std::uint8_t command) { return board->answer(command); };
}
