#pragma once
// Reports speech failures once: again only after speech has worked in between.

#include <QString>

namespace lumetra {

class SpeechFailureReporter {
public:
    // Notes a failure; returns true when it is the first since speech last
    // worked, the one to show to the user.
    bool noteFailure();
    // Notes that a phrase was spoken: the next failure is shown again.
    void noteSuccess();

private:
    bool reported_ = false;
};

}  // namespace lumetra
