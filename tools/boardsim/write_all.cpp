/*
 * Hands the text to write() repeatedly, since one call may take only its first part, and cuts off
 * what was taken.
 */
#include "write_all.h"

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

}  // namespace boardsim
