// Where quillon-send's text comes from, in the system's terms: a descriptor of the C library,
// read as the bytes that are there. One file per system: InputFilePosix.cpp, InputFileWin32.cpp.
#pragma once

#include <cstddef>
#include <string>

namespace sendtool {

class InputFile {
public:
    // Standard input for "" or "-", else the named file (UTF-8), opened for reading: without
    // waiting for a writer (a FIFO on POSIX systems), and in binary mode on Windows, where the
    // C runtime's text mode would make CR LF a LF and end the text at a Ctrl+Z. Fd() is -1
    // and Error() the errno value when the file cannot be opened.
    explicit InputFile(const std::string& file);
    // Closes a file it opened; standard input stays open.
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    int Fd() const { return fd_; }
    int Error() const { return error_; }

    // Reads at most size bytes: how many, 0 at the end, -1 with errno set on failure.
    long Read(char* buffer, std::size_t size);

private:
    int fd_ = -1;
    int error_ = 0;
    bool owned_ = false;
};

}  // namespace sendtool
