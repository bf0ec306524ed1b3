#include "line_trust.h"

#include "protocol.h"

#include <algorithm>

namespace lumetra {

void LineTrust::restart()
{
    owed_ = 0;
    quietNeeded_ = true;
    probation_ = false;
}

int LineTrust::pay(int held)
{
    const int stray = std::max(0, held - owed_);
    owed_ = std::max(0, owed_ - held);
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

    if (line.waitForInput(QuietProofMs)) {
        // Still talking: what comes now is owed, or stray after a reply on probation.
        if (pay(line.discardHeldInput()) > 0)
            result.previousSpoiled = true;
        quietNeeded_ = true;
        probation_ = false;
        result.sendCommand = false;
        return result;
    }
    // Silent for longer than any reply: nothing is owed any more.
    owed_ = 0;
    probation_ = quietNeeded_;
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
        stands = !line.waitForInput(QuietProofMs);
    if (!stands)
        quietNeeded_ = true;
    probation_ = false;
    return stands;
}

}  // namespace lumetra
