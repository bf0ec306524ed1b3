#pragma once
// The recorder's markers: SIGUSR1, or a line on standard input, asks for a
// marker at the newest record. The signal handler only writes a byte to a
// pipe (as stop_signals.h does); standard input is read by a socket notifier
// until it ends. markerAsked() comes on the thread that made this object,
// from its event loop. One at a time per process. Where there are no POSIX
// signals it reads standard input alone.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace lumetra {

class MarkerRequests : public QObject {
    Q_OBJECT
public:
    // `input`: the file descriptor whose lines are markers (standard input).
    explicit MarkerRequests(int input = 0, QObject* parent = nullptr);
    ~MarkerRequests() override;
    MarkerRequests(const MarkerRequests&) = delete;
    MarkerRequests& operator=(const MarkerRequests&) = delete;

signals:
    // A marker, with its text (empty for the signal, the line for a line).
    void markerAsked(const QString& text);

private:
    void readSignalPipe();
    void readInput();

    bool installed_ = false;
    int input_ = -1;
    QSocketNotifier* signalNotifier_ = nullptr;
    QSocketNotifier* inputNotifier_ = nullptr;
    QByteArray pending_;  // input after the last whole line
};

}  // namespace lumetra
