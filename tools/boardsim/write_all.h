#pragma once
// Whole writes to a file descriptor: the command log and the board's messages.

#include <string_view>

namespace boardsim {

// Writes all of `text` to `fd`, retrying after signals; gives up at an error.
void WriteAll(int fd, std::string_view text);

}  // namespace boardsim
