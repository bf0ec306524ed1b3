#pragma once
// A speaker that records what it is asked to say. It can refuse (fail) and it
// can stay busy until the test finishes the queued phrases.

#include "speaker.h"

#include <QStringList>

class FakeSpeaker : public lumetra::Speaker {
    Q_OBJECT
public:
    using lumetra::Speaker::Speaker;

    QStringList spoken;     // every phrase accepted, in order
    QStringList pending;    // accepted but not finished (only while holdPhrases)
    bool failing = false;   // say() refuses and emits failed()
    bool holdPhrases = false;  // phrases stay pending (busy) until finishAll()
    // As QTextToSpeech without an audio device: say() takes the phrases, and
    // this many ms later speaking them fails (failed() with failReason).
    int failAfterMs = -1;
    QString failReason = QStringLiteral("Playback: kein Audiogerät");
    int failures = 0;

    bool say(const QStringList& phrases) override;
    bool isBusy() const override { return !pending.isEmpty(); }
    void finishAll();
    // The pending phrases fail while being spoken: dropped, failed() emitted.
    void failPending();
};
