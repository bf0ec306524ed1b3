/*
 * Turns SIGUSR1 and lines on an input descriptor into markerAsked() signals. The signal handler
 * puts one byte into a pipe, and a socket notifier reads it back in the event loop, where Qt
 * signals may be emitted. Input lines come through a second notifier and are gathered until a
 * newline arrives. The pipe is shared by the whole process, so the object that opened it also
 * restores the signal and closes it.
 */
#include "marker_requests.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lumetra {

#ifdef Q_OS_UNIX

namespace {

// At file scope because a signal handler gets no object; -1 means no MarkerRequests holds the
// pipe.
int markerPipe[2] = {-1, -1};

extern "C" void OnMarkerSignal(int)
{
    // write() may change errno, and the interrupted code may be about to read its own.
    const int saved = errno;
    const unsigned char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(markerPipe[1], &byte, 1);
    errno = saved;
}

void SetMarkerHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

MarkerRequests::MarkerRequests(int input, QObject* parent) : QObject(parent), input_(input)
{
    if (markerPipe[0] < 0 && ::pipe(markerPipe) == 0) {
        for (int fd : markerPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        signalNotifier_ = new QSocketNotifier(markerPipe[0], QSocketNotifier::Read, this);
        connect(signalNotifier_, &QSocketNotifier::activated, this, &MarkerRequests::readSignalPipe);
        // Installed only once the pipe exists, so the handler has a valid end to write to.
        SetMarkerHandler(OnMarkerSignal);
        installed_ = true;
    }
    // F_GETFD fails on a closed descriptor; no notifier is made for one.
    if (input_ >= 0 && ::fcntl(input_, F_GETFD) != -1) {
        inputNotifier_ = new QSocketNotifier(input_, QSocketNotifier::Read, this);
        connect(inputNotifier_, &QSocketNotifier::activated, this, &MarkerRequests::readInput);
    }
}

MarkerRequests::~MarkerRequests()
{
    delete inputNotifier_;
    if (!installed_)
        return;
    // The handler goes before the pipe closes, or a late signal would write to a closed
    // descriptor.
    SetMarkerHandler(SIG_DFL);
    delete signalNotifier_;
    for (int& fd : markerPipe) {
        ::close(fd);
        fd = -1;
    }
}

void MarkerRequests::readSignalPipe()
{
    unsigned char byte = 0;
    // One marker for each byte; the non-blocking read ends the loop when the pipe is empty.
    while (::read(markerPipe[0], &byte, 1) == 1)
        emit markerAsked(QString());
}

void MarkerRequests::readInput()
{
    char buffer[512];
    const ssize_t n = ::read(input_, buffer, sizeof buffer);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // Standard input ended (or was never there): markers come by signal only.
            inputNotifier_->setEnabled(false);
            // A last line without a newline still counts as a marker.
            if (!pending_.isEmpty())
                emit markerAsked(QString::fromUtf8(pending_));
            pending_.clear();
        }
        return;
    }
    pending_.append(buffer, n);
    qsizetype end = 0;
    // One read may hold several lines or part of one: "a\r\nb" emits "a" and keeps "b" for the
    // next read.
    while ((end = pending_.indexOf('\n')) >= 0) {
        QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        emit markerAsked(QString::fromUtf8(line));
    }
}

#else

MarkerRequests::MarkerRequests(int, QObject* parent) : QObject(parent) {}
MarkerRequests::~MarkerRequests() = default;
void MarkerRequests::readSignalPipe() {}
void MarkerRequests::readInput() {}

#endif

}  // namespace lumetra
