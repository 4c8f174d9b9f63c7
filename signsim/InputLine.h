// Where signsim reads from: a pseudo-terminal of its own, or a serial device opened read-only
// at 9600 8N1. POSIX, no Qt. Nothing is ever written to the line.
#pragma once

#include <memory>
#include <string>

namespace signsim {

class InputLine {
public:
    // A new pseudo-terminal in raw mode; Path() is the side that the loader opens. Its own
    // descriptor of that side stays open, so that a writer closing it between two uploads is
    // no hang-up. Throws std::system_error.
    static std::unique_ptr<InputLine> CreatePseudoTerminal();

    // The device at `path`, read-only; a terminal is set to 9600 baud, 8 data bits, no parity,
    // one stop bit, raw. Throws std::system_error, also for a folder, which cannot be read as a
    // line.
    static std::unique_ptr<InputLine> OpenDevice(const std::string& path);

    ~InputLine();
    InputLine(const InputLine&) = delete;
    InputLine& operator=(const InputLine&) = delete;

    // Non-blocking, for reading only.
    int Fd() const { return fd_; }

    // A writer takes the line exclusively (TIOCEXCL); a real device drops that at its last
    // close, but our own pseudo-terminal stays open here, so a writer that was killed would
    // leave it locked against every later opener but root. When no one holds a lock on the
    // line (writers lock it as they open it), this drops the exclusive mode. Nothing for a
    // device signsim did not create; never throws.
    void ReleaseExclusiveIfUnheld() noexcept;
    const std::string& Path() const { return path_; }

private:
    InputLine(int fd, int keeper, std::string path);

    int fd_;
    int keeper_;  // the pseudo-terminal's other side, or -1
    std::string path_;
};

// Writes `path` and a line break to `file` through a temporary file and a rename, so that a
// script waiting for `file` never reads half of it. Throws std::system_error.
void WritePathFile(const std::string& file, const std::string& path);

}  // namespace signsim
