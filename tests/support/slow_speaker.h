#pragma once
// A speaker that takes its time: it accepts phrases at once (say() never
// blocks, as the real one) and finishes one phrase every `msPerPhrase`.

#include "speaker.h"

#include <QStringList>
#include <QTimer>

class SlowSpeaker : public lumetra::Speaker {
public:
    explicit SlowSpeaker(int msPerPhrase)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(msPerPhrase);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { finishOne(); });
    }

    QStringList asked;  // every phrase accepted, in order

    bool say(const QStringList& phrases) override
    {
        asked += phrases;
        queue_ += phrases;
        if (!timer_.isActive() && !queue_.isEmpty())
            timer_.start();
        return true;
    }
    bool isBusy() const override { return !queue_.isEmpty(); }
    // Accepted and not yet finished, the first being spoken.
    QStringList queued() const { return queue_; }

private:
    void finishOne()
    {
        if (queue_.isEmpty())
            return;
        const QString phrase = queue_.takeFirst();
        if (!queue_.isEmpty())
            timer_.start();
        emit spoke(phrase);
    }

    QStringList queue_;
    QTimer timer_;
};
