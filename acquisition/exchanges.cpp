/*
 * Carries out the command and reply exchanges with the board on a SerialLine. Each sends one
 * command byte, pauses, then reads the answer into a result or the shared state; only the run
 * sample reports how many bytes arrived.
 */
#include "exchanges.h"

namespace lumetra {

LinkTestResult TestLink(SerialLine& line)
{
    line.recover(0);

    // Drops up to four stale bytes, e.g. a late reply of the previous tick.
    for (int i = 0; i < SampleReplySize; ++i)
        line.receiveByte(2);

    // Sent only after the flush, since a leftover byte would otherwise be read as the answer.
    line.sendByte(IdentifyCommand);
    line.pause(1);

    LinkTestResult result;
    result.answer = line.receiveByte(7);
    result.answered = IsBoardReply(result.answer);
    result.singleShotBoard = result.answer == SingleShotBoardReply;

    line.pause(20);
    return result;
}

void ReadLiveSample(SerialLine& line, ModuleState& state)
{
    state.SampleIndex = 0;
    line.sendByte(SampleCommand);
    line.pause(5);
    SampleRecord& live = state.Samples[0];
    live.Ch1 = line.receiveByte(2);
    live.Ch2 = line.receiveByte(2);
    live.Ch3 = line.receiveByte(2);
    live.Ch4 = line.receiveByte(2);
}

int ReadRunSample(SerialLine& line, ModuleState& state)
{
    // receiveBuffer() gets a bare pointer and a length, so the buffer's size is checked against
    // the reply size at compile time.
    static_assert(std::tuple_size<decltype(state.ReplyBuffer)>::value == SampleReplySize);
    line.sendByte(SampleCommand);
    line.pause(RunReplyPauseMs);
    return line.receiveBuffer(state.ReplyBuffer.data(), SampleReplySize, RunReplyWaitMs);
}

void ReadSingleShot(SerialLine& line, ModuleState& state)
{
    line.sendByte(SingleShotCommand);
    line.pause(3);
    // Starts at 1 because record 0 belongs to the live sample.
    for (int k = 1; k <= SingleShotCount; ++k)
        state.Samples[static_cast<std::size_t>(k)].Ch1 = line.receiveByte(5);
    line.purge();
}

}  // namespace lumetra
