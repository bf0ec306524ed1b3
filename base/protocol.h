#pragma once
// The converter board's byte protocol: what the program sends and what the
// board answers. Plain C++ without Qt, so that the simulated board and the
// scripted test line speak from the same table as the program.
//
//   IdentifyCommand   -> one byte: StandardBoardReply, or SingleShotBoardReply
//                        from a board that can take a single shot
//   SampleCommand     -> SampleReplySize bytes, channels 1..4 in order
//   SingleShotCommand -> SingleShotCount readings of channel 1, one per ms

#include <cstdint>

namespace lumetra {

constexpr std::uint8_t IdentifyCommand = 111;
constexpr std::uint8_t SampleCommand = 0;
constexpr std::uint8_t SingleShotCommand = 1;

constexpr std::uint8_t StandardBoardReply = 222;
constexpr std::uint8_t SingleShotBoardReply = 1;

constexpr int IdentifyReplySize = 1;
constexpr int SampleReplySize = 4;
constexpr int SingleShotCount = 1000;

// The two answers to IdentifyCommand that name a board.
constexpr bool IsBoardReply(std::uint8_t answer)
{
    return answer == StandardBoardReply || answer == SingleShotBoardReply;
}

}  // namespace lumetra
