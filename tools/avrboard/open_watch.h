#pragma once
// Notices each time a program opens the board's pseudo-terminal slave: an
// Arduino resets when its port is opened (the DTR line pulses its reset pin).
// Linux inotify; elsewhere it never fires.

#include <string>

namespace avrboard {

class OpenWatch {
public:
    OpenWatch() = default;
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Watches `path` for opens from now on. False with a message.
    bool watch(const std::string& path, std::string& error);

    // A descriptor to poll for input, -1 without one.
    int fd() const { return fd_; }

    // Takes the events read so far; true when an open was among them.
    bool takeOpened();

private:
    int fd_ = -1;
};

}  // namespace avrboard
