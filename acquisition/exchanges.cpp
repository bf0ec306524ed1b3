/*
 * Each exchange sends one command byte, pauses, then reads a fixed number of reply bytes from the
 * line. TestLink() discards old input before its command, while ReadSingleShot() purges the line
 * after its last byte.
 */
#include "exchanges.h"

namespace lumetra {

LinkTestResult TestLink(SerialLine& line)
{
    line.recover(0);

    // Drops up to four stale bytes, e.g. a late reply of the previous tick.
    for (int i = 0; i < SampleReplySize; ++i)
        line.receiveByte(2);

    line.sendByte(IdentifyCommand);
    line.pause(1);

    LinkTestResult result;
    result.answer = line.receiveByte(7);
    result.answered = IsBoardReply(result.answer);
    result.singleShotBoard = result.answer == SingleShotBoardReply;

    line.pause(20);
    return result;
}

SampleRecord ReadLiveSample(SerialLine& line)
{
    line.sendByte(SampleCommand);
    line.pause(5);
    SampleRecord live;
    // Only its place in the reply ties a byte to a channel, so these receives must stay in order.
    live.Ch1 = line.receiveByte(2);
    live.Ch2 = line.receiveByte(2);
    live.Ch3 = line.receiveByte(2);
    live.Ch4 = line.receiveByte(2);
    return live;
}

int ReadRunSample(SerialLine& line, ReplyBuffer& reply)
{
    line.sendByte(SampleCommand);
    line.pause(RunReplyPauseMs);
    return line.receiveBuffer(reply.data(), SampleReplySize, RunReplyWaitMs);
}

std::vector<std::uint8_t> ReadSingleShot(SerialLine& line)
{
    line.sendByte(SingleShotCommand);
    line.pause(3);
    std::vector<std::uint8_t> channel1;
    channel1.reserve(SingleShotCount);
    // Adds one entry per receive, so index k - 1 belongs to record k.
    for (int k = 1; k <= SingleShotCount; ++k)
        channel1.push_back(line.receiveByte(5));
    line.purge();
    return channel1;
}

}  // namespace lumetra
