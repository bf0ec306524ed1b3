#pragma once
// The bare reference loop the benchmarks lay beside Lumetra: what a plain
// program on this machine achieves talking to a board. Absolute-deadline
// clock_nanosleep, write the sample command, read four bytes.

#include "monotonic_clock.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace bench {

// What a loop of sample exchanges saw: when it sent each command and how
// long each reply took to its fourth byte (-1: it did not come whole).
struct LoopTimes {
    std::vector<std::int64_t> sent;
    std::vector<double> replyMs;
};

// Sample exchanges on `device`: one every periodNs on absolute deadlines.
inline bool ExchangeLoop(const QString& device, int count, std::int64_t periodNs, LoopTimes& times)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B19200);
        ::cfsetospeed(&tio, B19200);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    ::tcflush(fd, TCIOFLUSH);
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (int i = 0; i < count; ++i) {
        deadline.tv_nsec += periodNs;
        while (deadline.tv_nsec >= 1000000000) {
            deadline.tv_nsec -= 1000000000;
            ++deadline.tv_sec;
        }
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        const unsigned char command = 0;
        const std::int64_t sentAt = MonotonicNs();
        times.sent.push_back(sentAt);
        if (::write(fd, &command, 1) != 1)
            break;
        unsigned char reply[4];
        int got = 0;
        while (got < 4) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                break;
            const ssize_t n = ::read(fd, reply + got, static_cast<std::size_t>(4 - got));
            if (n <= 0)
                break;
            got += static_cast<int>(n);
        }
        times.replyMs.push_back(got == 4 ? double(MonotonicNs() - sentAt) / 1e6 : -1.0);
    }
    ::close(fd);
    return true;
}

}  // namespace bench
