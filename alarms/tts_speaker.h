#pragma once
// Speaker over QTextToSpeech. The engine is created on first use, on a thread
// of its own: creating one may block for seconds (a speech daemon being
// started) or for good (a daemon that hangs without an audio device), and
// none of that may reach the user-interface thread. Phrases are handed to the
// engine one at a time, the next when it is Ready again. An engine that
// reports Error ends the phrase and drops the rest of the queue (failed() is
// emitted once); a watchdog ends a phrase that never finishes the same way.
//
// The object itself lives on the user-interface thread, and so do its signals.
// Once no engine could be started, say() refuses (returns false) for good;
// while the engine thread does not answer at all, say() refuses as well.

#include "speaker.h"

#include <QQueue>
#include <QStringList>
#include <QTimer>

class QThread;

namespace lumetra {

class TtsWorker;

class TtsSpeaker final : public Speaker {
    Q_OBJECT
public:
    // Tries every installed engine in Qt's order.
    explicit TtsSpeaker(QObject* parent = nullptr);
    // Tries only these engines (names as in QTextToSpeech::availableEngines()), in order.
    explicit TtsSpeaker(const QStringList& engines, QObject* parent = nullptr);
    // Waits a short while for the engine thread; one that hangs is left behind.
    ~TtsSpeaker() override;

    bool say(const QStringList& phrases) override;
    bool isBusy() const override;

private:
    bool ensureWorker();
    void speakNext();
    void onEngineStarted();
    void onStarted(quint64 id);
    void onFinished(quint64 id, bool ok, const QString& reason);
    void onEngineFailed(const QString& reason);
    void onWatchdog();
    void failCurrent(const QString& reason);

    QStringList engines_;
    QThread* thread_ = nullptr;
    TtsWorker* worker_ = nullptr;  // lives on thread_
    QQueue<QString> queue_;
    QString current_;
    quint64 currentId_ = 0;
    bool speaking_ = false;   // current_ is with the engine thread
    bool started_ = false;    // the engine took current_
    bool engineUp_ = false;
    bool engineFailed_ = false;
    bool stalled_ = false;    // the engine thread missed a watchdog without answering
    QString refusal_;
    QTimer watchdog_;
};

}  // namespace lumetra
