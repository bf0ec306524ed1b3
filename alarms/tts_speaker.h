#pragma once
// Speaker over QTextToSpeech. The engine is created on first use; phrases are
// handed to it one at a time, the next when it is Ready again. An engine that
// reports Error counts the phrase as finished; a watchdog ends a phrase that
// never finishes.

#include "speaker.h"

#include <QQueue>
#include <QTimer>

class QTextToSpeech;

namespace lumetra {

class TtsSpeaker final : public Speaker {
    Q_OBJECT
public:
    explicit TtsSpeaker(QObject* parent = nullptr);
    ~TtsSpeaker() override;

    bool say(const QStringList& phrases) override;
    bool isBusy() const override;

private:
    bool ensureEngine();
    void speakNext();
    void onStateChanged();
    void finishCurrent(bool ok, const QString& reason);

    QTextToSpeech* engine_ = nullptr;
    QQueue<QString> queue_;
    QString current_;
    bool speaking_ = false;
    QTimer watchdog_;
};

}  // namespace lumetra
