/*
 * Carries a signal from its handler to the event loop through a pipe at file scope, where a plain
 * C handler can reach it. The constructor makes the pipe, the notifier and the handlers in that
 * order, and the destructor takes them down in reverse.
 */
#include "stop_signals.h"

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

int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // A pipe already open belongs to another instance: this one stays uninstalled, and its
    // destructor leaves that pipe alone.
    if (stopPipe[0] >= 0 || ::pipe(stopPipe) != 0)
        return;
    // Non-blocking, so a full pipe cannot hang the handler and readPipe() ends once the pipe is
    // empty.
    for (int fd : stopPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    notifier_ = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    SetHandler(SIGINT, OnStopSignal);
    SetHandler(SIGTERM, OnStopSignal);
    installed_ = true;
}

StopSignals::~StopSignals()
{
    if (!installed_)
        return;
    SetHandler(SIGINT, SIG_DFL);
    SetHandler(SIGTERM, SIG_DFL);
    delete notifier_;
    for (int& fd : stopPipe) {
        ::close(fd);
        // The -1 lets a later instance open a pipe of its own.
        fd = -1;
    }
}

void StopSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(stopPipe[0], &byte, 1) == 1)
        emit stopAsked(int(byte));
}

#else

StopSignals::StopSignals(QObject* parent) : QObject(parent) {}
StopSignals::~StopSignals() = default;
void StopSignals::readPipe() {}

#endif

}  // namespace lumetra
