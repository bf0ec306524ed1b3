/*
 * Writes journal bytes unbuffered on the calling thread and leaves syncing them to the device to a
 * second thread. append() only sets dirty_ after its write; flushLoop() wakes once per interval,
 * takes that mark and syncs fd_. The two meet at fd_, which setFd() hands over or withdraws under
 * mutex_.
 */
#include "journal_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace lumetra {

namespace {

// The context of this file's texts for translation.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(JournalFile)
};

void FlushToDevice(int fd)
{
#if defined(Q_OS_WIN)
    _commit(fd);
#elif defined(Q_OS_MACOS) || defined(Q_OS_IOS)
    ::fsync(fd);
#else
    ::fdatasync(fd);
#endif
}

Outcome CannotWrite(const QString& path, const QString& reason)
{
    return Outcome::failed(Texts::tr("Das Messjournal %1 kann nicht geschrieben werden (%2).")
                               .arg(QDir::toNativeSeparators(path), reason),
                           path, reason);
}

}  // namespace

JournalFile::JournalFile(QString path, std::chrono::milliseconds flushInterval)
    : path_(std::move(path)), file_(path_), interval_(flushInterval)
{
    flusher_ = std::thread([this] { flushLoop(); });
}

JournalFile::~JournalFile()
{
    // Closing comes first, so the last appends are synced and fd_ is withdrawn before the thread
    // is told to stop.
    close();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    flusher_.join();
}

void JournalFile::flushLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        wake_.wait_for(lock, interval_, [this] { return stop_; });
        // The mark is cleared before the sync, so an append that lands during it sets the mark
        // again and gets the next flush.
        if (fd_ >= 0 && dirty_.exchange(false)) {
            FlushToDevice(fd_);
            ++flushes_;
        }
    }
}

void JournalFile::setFd(int fd, bool flushFirst)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // exchange() stands before flushFirst so that the old file's mark is dropped even when no
    // flush is wanted.
    if (fd_ >= 0 && dirty_.exchange(false) && flushFirst) {
        FlushToDevice(fd_);
        ++flushes_;
    }
    fd_ = fd;
}

Outcome JournalFile::replace(const QByteArray& bytes)
{
    detach(false);
    file_.setFileName(path_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return CannotWrite(path_, SystemReason(file_.errorString()));
    setFd(file_.handle(), false);
    return append(bytes);
}

Outcome JournalFile::append(const QByteArray& bytes)
{
    if (!file_.isOpen())
        return CannotWrite(path_, Texts::tr("es ist nicht geöffnet"));
    const qint64 before = file_.pos();
    if (file_.write(bytes) != bytes.size()) {
        // The reason is read before resize() and close(), which can change the error string.
        const Outcome failed = CannotWrite(path_, SystemReason(file_.errorString()));
        // A part written (a disk that filled) is cut off again, so the journal
        // ends with its last whole entry.
        (void)file_.resize(before);
        detach(false);
        return failed;
    }
    dirty_.store(true);
    return Outcome::done();
}

void JournalFile::close()
{
    detach(true);
}

void JournalFile::detach(bool flush)
{
    if (!file_.isOpen())
        return;
    // The descriptor is withdrawn before the close; otherwise the thread could sync a number
    // already closed or reused. This waits for a flush in progress.
    setFd(-1, flush);
    file_.close();
}

Outcome JournalFile::remove()
{
    detach(false);
    QFile file(path_);
    if (!file.exists() || file.remove())
        return Outcome::done();
    return Outcome::failed(Texts::tr("Das Messjournal %1 kann nicht gelöscht werden (%2).")
                               .arg(QDir::toNativeSeparators(path_), SystemReason(file.errorString())));
}

}  // namespace lumetra
