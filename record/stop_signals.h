#pragma once
// SIGINT and SIGTERM as a Qt signal. The handler only writes one byte to a
// pipe; a socket notifier on the pipe's other end emits stopAsked() on the
// thread that made this object, from its event loop. One at a time per
// process; the handlers go back to the default when it is destroyed. Where
// there are no POSIX signals it never emits.

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace lumetra {

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The handlers are in place.
    bool installed() const { return installed_; }

signals:
    // `signalNumber` came (SIGINT or SIGTERM).
    void stopAsked(int signalNumber);

private:
    void readPipe();

    bool installed_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace lumetra
