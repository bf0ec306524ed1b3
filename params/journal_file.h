#pragma once
// An append-only file for the run journal. Every append is one write to the
// file (no buffering in this process), so whatever was appended survives the
// process being killed. A worker thread of its own flushes the file to the
// device (fdatasync) at most once per flush interval and only after appends,
// so what a power cut can lose is the last interval or so; the thread that
// appends never waits for the device.
//
// Used from one thread (the window's); the flushing thread only ever sees the
// file descriptor, under a lock that only replace(), remove() and close() take.

#include "outcome.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumetra {

class JournalFile {
public:
    explicit JournalFile(QString path,
                         std::chrono::milliseconds flushInterval = std::chrono::milliseconds(1000));
    ~JournalFile();  // flushes and closes
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return file_.isOpen(); }

    // Creates or empties the file and writes `bytes` as its start. On
    // failure the file is closed.
    Outcome replace(const QByteArray& bytes);
    // One write of `bytes` at the end of the open file. Fails when no file is
    // open or the write failed; the file is then closed.
    Outcome append(const QByteArray& bytes);
    // Closes the file and deletes it. A missing file counts as removed.
    Outcome remove();
    // Closes the file, flushed, and leaves it on disk.
    void close();

    // How many flushes to the device were made (for tests and figures).
    int flushes() const { return flushes_.load(); }

private:
    void flushLoop();
    void setFd(int fd, bool flushFirst);
    void detach(bool flush);  // closes the file, flushed first when asked

    QString path_;
    QFile file_;
    std::chrono::milliseconds interval_;

    std::mutex mutex_;  // guards fd_ and stop_
    std::condition_variable wake_;
    int fd_ = -1;
    bool stop_ = false;
    std::atomic<bool> dirty_{false};
    std::atomic<int> flushes_{0};
    std::thread flusher_;
};

}  // namespace lumetra
