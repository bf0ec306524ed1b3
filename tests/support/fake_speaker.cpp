/*
 * Accepted phrases go into spoken; while holdPhrases is set they also wait in pending, which makes
 * isBusy() true until finishAll() or failPending() empties it.
 */
#include "fake_speaker.h"

bool FakeSpeaker::say(const QStringList& phrases)
{
    if (failing) {
        ++failures;
        emit failed(QStringLiteral("speech engine not available"));
        return false;
    }
    spoken += phrases;
    if (holdPhrases) {
        pending += phrases;
    } else {
        for (const QString& p : phrases)
            emit spoke(p);
    }
    return true;
}

void FakeSpeaker::finishAll()
{
    // Emptied before the signals, so a slot that calls say() again meets an idle speaker.
    const QStringList done = pending;
    pending.clear();
    for (const QString& p : done)
        emit spoke(p);
}

void FakeSpeaker::failPending()
{
    pending.clear();
    ++failures;
    emit failed(QStringLiteral("speaking failed"));
}
