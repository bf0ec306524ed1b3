/*
 * Queues text from its callers and writes it to a descriptor on a second thread. append() and the
 * destructor change the shared state under mutex_ and then signal wake_; run() swaps the queue out
 * under the lock and writes with the lock released, so append() does not wait for the file.
 */
#include "log_writer.h"

#include <cerrno>
#include <unistd.h>

namespace boardsim {

void WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

LogWriter::LogWriter(int fd) : fd_(fd), thread_([this] { run(); }) {}

LogWriter::~LogWriter()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LogWriter::append(std::string_view text)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queued_.append(text);
    }
    wake_.notify_one();
}

void LogWriter::run()
{
    std::string writing;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        // Stopping counts only once the queue is empty, so text appended before the destructor ran
        // is still handed to WriteAll().
        if (queued_.empty() && stopping_)
            return;
        writing.swap(queued_);
        lock.unlock();
        WriteAll(fd_, writing);
        writing.clear();
        lock.lock();
    }
}

}  // namespace boardsim
