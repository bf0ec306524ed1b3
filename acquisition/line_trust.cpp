#include "line_trust.h"

#include "protocol.h"

#include <algorithm>

namespace lumetra {

namespace {

// Whether the line stays silent for QuietProofMs, counting the silence it has
// already kept (a short reply's receive has just waited most of it out).
bool SilentForAReply(SerialLine& line)
{
    const int silent = line.silentForMs();
    return silent >= QuietProofMs || !line.waitForInput(QuietProofMs - silent);
}

}  // namespace

void LineTrust::restart()
{
    owed_ = 0;
    quietNeeded_ = true;
    probation_ = false;
    doubt_ = false;
}

void LineTrust::proveBeforeRun(SerialLine& line)
{
    restart();
    line.discardHeldInput();  // the monitor's leftovers belong to no record
    if (!SilentForAReply(line)) {
        line.discardHeldInput();
        doubt_ = true;
        return;
    }
    quietNeeded_ = false;
}

int LineTrust::pay(int held)
{
    const int stray = std::max(0, held - owed_);
    owed_ = std::max(0, owed_ - held);
    if (stray > 0)
        doubt_ = true;
    return stray;
}

LineTrust::BeforeCommand LineTrust::beforeCommand(SerialLine& line)
{
    BeforeCommand result;
    if (pay(line.discardHeldInput()) > 0) {
        result.previousSpoiled = true;
        quietNeeded_ = true;
    }
    if (!quietNeeded_ && !probation_)
        return result;

    if (!SilentForAReply(line)) {
        // Still talking: what comes now is owed, or stray after a reply on probation.
        if (pay(line.discardHeldInput()) > 0)
            result.previousSpoiled = true;
        quietNeeded_ = true;
        probation_ = false;
        result.sendCommand = false;
        return result;
    }
    // Silent for longer than any reply: nothing is owed any more. The next
    // reply goes on probation where a whole reply is forgiven now (the board
    // may only be slow to answer it) or stray bytes showed that something
    // forgiven before was owed after all.
    probation_ = quietNeeded_ && (doubt_ || owed_ >= SampleReplySize);
    owed_ = 0;
    doubt_ = false;
    quietNeeded_ = false;
    return result;
}

bool LineTrust::afterReply(int received)
{
    owed_ += SampleReplySize - std::clamp(received, 0, SampleReplySize);
    if (received < SampleReplySize) {
        quietNeeded_ = true;
        probation_ = false;
        return false;
    }
    return true;
}

bool LineTrust::lastReplyStands(SerialLine& line)
{
    bool stands = pay(line.discardHeldInput()) == 0;
    if (stands && probation_)
        stands = SilentForAReply(line);
    if (!stands)
        quietNeeded_ = true;
    probation_ = false;
    return stands;
}

}  // namespace lumetra
