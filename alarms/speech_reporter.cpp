/*
 * Reduces a run of speech failures to one report, using a single flag.
 */
#include "speech_reporter.h"

namespace lumetra {

bool SpeechFailureReporter::noteFailure()
{
    if (reported_)
        return false;
    reported_ = true;
    return true;
}

void SpeechFailureReporter::noteSuccess()
{
    reported_ = false;
}

}  // namespace lumetra
