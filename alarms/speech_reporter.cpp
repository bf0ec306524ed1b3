#include "speech_reporter.h"

namespace lumetra {

bool SpeechFailureReporter::failed()
{
    if (reported_)
        return false;
    reported_ = true;
    return true;
}

void SpeechFailureReporter::succeeded()
{
    reported_ = false;
}

}  // namespace lumetra
