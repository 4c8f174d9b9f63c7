#include "InputLine.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "UniqueFd.h"

namespace signsim {
namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

void SetRaw9600(int fd, const std::string& path) {
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        ThrowErrno(errno, path + ": tcgetattr");
    }
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, B9600) != 0 || cfsetospeed(&settings, B9600) != 0) {
        ThrowErrno(errno, path + ": cfsetspeed");
    }
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        ThrowErrno(errno, path + ": tcsetattr");
    }
}

// Whether /proc/locks names a lock (flock or fcntl, held or waited for) on the file with this
// device and inode. Its lines read "1: FLOCK  ADVISORY  WRITE 4242 00:1a:3 0 EOF", the device
// as major and minor in hexadecimal. When the list cannot be read, the file counts as locked.
bool Locked(dev_t device, ino_t inode) {
    std::ifstream locks("/proc/locks");
    if (!locks) {
        return true;
    }
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(device), minor(device),
                  static_cast<unsigned long long>(inode));
    for (std::string entry; std::getline(locks, entry);) {
        std::istringstream words(entry);
        for (std::string word; words >> word;) {
            if (word == wanted) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

InputLine::InputLine(int fd, int keeper, std::string path)
    : fd_(fd), keeper_(keeper), path_(std::move(path)) {}

InputLine::~InputLine() {
    close(fd_);
    if (keeper_ >= 0) {
        close(keeper_);
    }
}

void InputLine::ReleaseExclusiveIfUnheld() noexcept {
    if (keeper_ < 0) {
        return;
    }
    struct stat line {};
    try {
        if (fstat(keeper_, &line) != 0 || Locked(line.st_dev, line.st_ino)) {
            return;
        }
    } catch (...) {
        return;  // out of memory reading the list: leave the mode as it is
    }
    // Clearing a mode that is not set changes nothing.
    (void)ioctl(keeper_, TIOCNXCL);
}

std::unique_ptr<InputLine> InputLine::CreatePseudoTerminal() {
    UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.Get() < 0) {
        ThrowErrno(errno, "posix_openpt");
    }
    if (grantpt(master.Get()) != 0) {
        ThrowErrno(errno, "grantpt");
    }
    if (unlockpt(master.Get()) != 0) {
        ThrowErrno(errno, "unlockpt");
    }
    char name[128];
    if (const int error = ptsname_r(master.Get(), name, sizeof name); error != 0) {
        ThrowErrno(error, "ptsname_r");
    }
    UniqueFd keeper(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (keeper.Get() < 0) {
        ThrowErrno(errno, std::string(name) + ": open");
    }
    // Raw, so that a writer that leaves the line settings alone still gets its bytes through
    // unchanged (no LF to CR LF).
    SetRaw9600(keeper.Get(), name);
    if (fcntl(master.Get(), F_SETFL, fcntl(master.Get(), F_GETFL) | O_NONBLOCK) != 0) {
        ThrowErrno(errno, "fcntl");
    }
    return std::unique_ptr<InputLine>(new InputLine(master.Release(), keeper.Release(), name));
}

std::unique_ptr<InputLine> InputLine::OpenDevice(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        ThrowErrno(errno, path + ": open");
    }
    // A folder opens for reading but yields no bytes: its first read would look like a hang-up.
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) {
        ThrowErrno(errno, path + ": fstat");
    }
    if (S_ISDIR(info.st_mode)) {
        ThrowErrno(EISDIR, path + ": open");
    }
    // A pipe or a file is read as it is.
    if (isatty(fd.Get()) != 0) {
        SetRaw9600(fd.Get(), path);
    }
    return std::unique_ptr<InputLine>(new InputLine(fd.Release(), -1, path));
}

void WritePathFile(const std::string& file, const std::string& path) {
    const std::string temporary = file + ".tmp" + std::to_string(getpid());
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (out == nullptr) {
        ThrowErrno(errno, temporary + ": open");
    }
    const bool written = std::fprintf(out, "%s\n", path.c_str()) >= 0;
    const int writeError = errno;
    if (std::fclose(out) != 0 || !written) {
        const int error = written ? errno : writeError;
        std::remove(temporary.c_str());
        ThrowErrno(error, temporary + ": write");
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        ThrowErrno(error, file + ": rename");
    }
}

}  // namespace signsim
