/*
 * Plays a speaker through signals alone: phrases are reported spoken at once, held until a test
 * finishes or fails them, or failed by a timer. An immediate failure takes precedence over a timed
 * one, and that over holding.
 */
#include "fake_speaker.h"

#include <QTimer>

bool FakeSpeaker::say(const QStringList& phrases)
{
    if (failing) {
        ++failures;
        emit failed(QStringLiteral("speech engine not available"));
        return false;
    }
    spoken += phrases;
    if (failAfterMs >= 0) {
        // Only an empty queue starts a timer, so phrases added before it fires share one failure.
        const bool waiting = !pending.isEmpty();
        pending += phrases;
        if (!waiting)
            QTimer::singleShot(failAfterMs, this, [this] {
                pending.clear();  // the engine drops the rest of its queue
                ++failures;
                emit failed(failReason);
            });
        return true;
    }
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
    // Copied and cleared first, so phrases a slot queues meanwhile are kept.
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
