/*
 * Keeps one non-blocking inotify descriptor in fd_: watch() creates it, takeOpened() empties it
 * and the destructor closes it.
 */
#include "open_watch.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace avrboard {

OpenWatch::~OpenWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool OpenWatch::watch(const std::string& path, std::string& error)
{
#ifdef __linux__
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // If only adding the watch fails, fd_ stays open until the destructor.
    if (fd_ < 0 || ::inotify_add_watch(fd_, path.c_str(), IN_OPEN) < 0) {
        error = std::string("inotify on ") + path + ": " + std::strerror(errno);
        return false;
    }
#else
    (void)path;
    (void)error;
#endif
    return true;
}

bool OpenWatch::takeOpened()
{
    if (fd_ < 0)
        return false;
    bool opened = false;
#ifdef __linux__
    // Aligned because the records are read in place.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // Reads until nothing is left, so several opens yield one true.
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opened = opened || (event->mask & IN_OPEN) != 0;
            // Records vary in length: the header plus len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
#endif
    return opened;
}

}  // namespace avrboard
