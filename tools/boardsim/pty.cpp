/*
 * Sets up a pseudo-terminal and an optional symbolic link to its slave, and takes both down again.
 * open() has to come first, since link() uses the slavePath_ it finds. When open() fails half way,
 * the descriptors stay in their fields for close() to release, and close() resets what it has
 * dealt with, so the destructor can call it again.
 */
#include "pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace boardsim {

namespace {

std::string SystemError(const char* what)
{
    // Reads errno, so it must be called right after the failing call.
    return std::string(what) + ": " + std::strerror(errno);
}

bool MakeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

}  // namespace

Pty::~Pty()
{
    close();
}

bool Pty::open(std::string& error)
{
    // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        error = SystemError("posix_openpt");
        return false;
    }
    // The slave can be opened only after these two calls.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = SystemError("grantpt/unlockpt");
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        error = SystemError("ptsname");
        return false;
    }
    // Copied because ptsname() may reuse its buffer at the next call.
    slavePath_ = name;
    slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slave_ < 0) {
        error = SystemError("open slave");
        return false;
    }
    // A pty starts cooked: bytes would echo and 3 would interrupt.
    if (!MakeRaw(master_) || !MakeRaw(slave_)) {
        error = SystemError("cfmakeraw");
        return false;
    }
    const int flags = ::fcntl(master_, F_GETFL);
    if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
        error = SystemError("fcntl");
        return false;
    }
    return true;
}

bool Pty::link(const std::string& path, std::string& error)
{
    struct stat st {};
    // lstat() looks at the link itself, so a dangling one left by a killed board is found and
    // replaced.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(slavePath_.c_str(), path.c_str()) != 0) {
        error = SystemError("symlink");
        return false;
    }
    // Set only after success, so close() does not touch a path that link() refused.
    linkPath_ = path;
    return true;
}

void Pty::close()
{
    if (!linkPath_.empty()) {
        // Only our own link: a newer board may have taken the path over.
        char target[4096];
        const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
        // readlink() adds no terminating zero, so the length comes from n.
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_)
            ::unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
}

}  // namespace boardsim
