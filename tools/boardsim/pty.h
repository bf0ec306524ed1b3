#pragma once
// The board's end of the line: the master side of a pseudo-terminal.

#include <string>

namespace boardsim {

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Opens a pseudo-terminal with both sides raw; the master is non-blocking.
    // The board keeps a slave descriptor of its own, so the master never sees
    // a hang-up while no program has the slave open. Returns false with a message.
    bool open(std::string& error);

    // Makes `path` a symbolic link to the slave (an existing symlink is
    // replaced; any other file is an error). close() removes it again.
    bool link(const std::string& path, std::string& error);

    // Closes the master (the program on the slave sees its device go away)
    // and removes the link.
    void close();

    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace boardsim
