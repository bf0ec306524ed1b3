#pragma once
// When a speech failure is said: the first one after start, and the first one
// after the user asked for speech; every other failure is tried again silently.

#include <QString>

namespace lumetra {

class SpeechFailureReporter {
public:
    // Notes a failure; true when it is one to say.
    bool noteFailure();
    // The user asked for speech ("Sprachausgabe CH1" ticked): its next
    // failure is said again.
    void noteAsked();

private:
    bool said_ = false;
    bool asked_ = false;
};

}  // namespace lumetra
