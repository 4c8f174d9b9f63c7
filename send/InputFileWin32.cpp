/*
 * Reads through a C runtime descriptor in binary mode; owned_ is set only after a successful open,
 * so the destructor leaves standard input open.
 */
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "InputFile.h"
#include "Utf16Win32.h"

namespace sendtool {

InputFile::InputFile(const std::string& file) {
    if (file.empty() || file == "-") {
        fd_ = 0;
        ::_setmode(fd_, _O_BINARY);
        return;
    }
    fd_ = ::_wopen(WideFromUtf8(file).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    error_ = fd_ < 0 ? errno : 0;
    owned_ = fd_ >= 0;
}

InputFile::~InputFile() {
    if (owned_) {
        ::_close(fd_);
    }
}

long InputFile::Read(char* buffer, std::size_t size) {
    // _read refuses a count above INT_MAX, so a larger request becomes a short read.
    return ::_read(fd_, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

}  // namespace sendtool
