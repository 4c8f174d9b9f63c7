/*
 * Reads the MQTT user name and password from a small text file. ReadCredentials opens the file,
 * checks its kind, permissions and size on the open descriptor, and passes the text to
 * ParseCredentials, which goes through it line by line. Whatever fails throws an Exception that
 * names the file, and a bad line by its number but not its content, which might be a secret.
 */
#include "Credentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "SysUtils.h"
#include "UniqueFd.h"

namespace agent {

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;

// The mask drops the file type and leaves at most four octal digits, which fit the buffer: 0100644
// gives "0644".
std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

// A repeated line replaces the earlier one. An empty password is accepted but an empty user name
// is not; the optionals tell "password=" from a missing line.
Credentials ParseCredentials(const std::string& text, const std::string& fileName) {
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // For a last line without a line break this is one past the size, which ends the loop.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A '#' starts a comment only in the first column. The blank test comes first, so line[0]
        // exists.
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') {
            continue;
        }
        const std::string where = "credentials file " + fileName + ", line " +
                                  std::to_string(number) + ": ";
        if (line.rfind("user=", 0) == 0) {
            // The rest of the line is taken as it stands, spaces included.
            user = line.substr(5);
        } else if (line.rfind("password=", 0) == 0) {
            password = line.substr(9);
        } else {
            throw Exception(where + "neither user=NAME nor password=SECRET");
        }
    }
    if (!user || user->empty()) {
        throw Exception("credentials file " + fileName + ": no user=NAME line");
    }
    if (!password) {
        throw Exception("credentials file " + fileName + ": no password=SECRET line");
    }
    return {*user, *password};
}

Credentials ReadCredentials(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the check for a
    // regular file then refuses.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsOpen()) {
        const int error = errno;
        throw Exception("cannot read the credentials file " + path + " (" +
                        std::strerror(error) + ")");
    }
    struct stat info {};
    // Asked of the descriptor and not of the path, so the checks hold for the very file that is
    // read.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw Exception("the credentials file " + path + " is not a regular file");
    }
    // One bit for group or others is enough: 0640 is refused, 0600 and 0400 pass.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        throw Exception("the credentials file " + path + " is open to other users (mode " +
                        ModeText(info.st_mode) + "); let its owner alone read it: chmod 600 " +
                        path);
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxFileBytes) {
        throw Exception("the credentials file " + path + " is larger than " +
                        std::to_string(kMaxFileBytes) + " bytes");
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            throw Exception("cannot read the credentials file " + path + " (" +
                            std::strerror(error) + ")");
        }
        if (got == 0) {
            break;
        }
        text.append(chunk, static_cast<std::size_t>(got));
        // Checked again while reading, since the file may have grown after fstat.
        if (text.size() > kMaxFileBytes) {
            throw Exception("the credentials file " + path + " is larger than " +
                            std::to_string(kMaxFileBytes) + " bytes");
        }
    }
    return ParseCredentials(text, path);
}

}  // namespace agent
