/*
 * Two flags decide which failure is said: a repeat stays quiet until noteAsked().
 */
#include "speech_reporter.h"

namespace lumetra {

bool SpeechFailureReporter::noteFailure()
{
    if (said_ && !asked_)
        return false;
    said_ = true;
    asked_ = false;
    return true;
}

void SpeechFailureReporter::noteAsked()
{
    asked_ = true;
}

}  // namespace lumetra
