#pragma once
// Writes the command log on a thread of its own, so that a file system that
// stalls for a moment never delays the board's replies.

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace boardsim {

// Writes all of `text` to `fd`, retrying after signals; gives up at an error.
void WriteAll(int fd, std::string_view text);

class LogWriter {
public:
    explicit LogWriter(int fd);
    ~LogWriter();  // writes what is still queued
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void append(std::string_view text);

private:
    void run();

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string queued_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest exists
};

}  // namespace boardsim
