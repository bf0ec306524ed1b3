#pragma once
// Spoken messages. A speaker keeps its own queue and speaks phrases one after
// another; say() never blocks the caller.

#include <QObject>
#include <QStringList>

namespace lumetra {

class Speaker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Speaker() override = default;

    // Queues the phrases, to be spoken in order after everything queued before.
    // Returns false when the speaker cannot take them now (no speech engine);
    // then nothing is queued and failed() has been emitted.
    virtual bool say(const QStringList& phrases) = 0;
    // Something is queued or being spoken.
    virtual bool isBusy() const = 0;

signals:
    // The engine could not be created, or a phrase could not be spoken.
    void failed(const QString& reason);
    // A phrase was spoken to its end.
    void spoke(const QString& phrase);
};

}  // namespace lumetra
