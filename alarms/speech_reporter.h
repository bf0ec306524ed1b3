#pragma once
// Reports speech failures once: again only after speech has worked in between.

#include <QString>

namespace lumetra {

class SpeechFailureReporter {
public:
    // Returns true when this failure is to be shown to the user.
    bool failed();
    void succeeded();

private:
    bool reported_ = false;
};

}  // namespace lumetra
