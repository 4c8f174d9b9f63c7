#include "Classes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>

#include "FileMessages.h"
#include "QtText.h"
#include "UniqueFd.h"

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

QByteArray NativePath(const std::string& utf8) {
    return QFile::encodeName(ToQt(utf8));
}

// Opens without waiting: a FIFO without a writer would hold open() until one comes. No
// terminal becomes the process's controlling one.
int OpenWithoutWaiting(const QByteArray& path, int access) {
    int handle = -1;
    do {
        handle = ::open(path.constData(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

// Whether the path names something other than a regular file. Such a thing is not even
// opened: opening a device can act on it (a serial port raises its modem lines).
bool IsOtherThanRegularFile(const QByteArray& path) {
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

// Whether the descriptor is a regular file; the check that counts, as the path may have been
// changed between the look and the open.
bool IsRegularFile(int handle, struct stat& status) {
    return ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
}

bool ClearNonBlocking(int handle) {
    const int flags = ::fcntl(handle, F_GETFL);
    return flags >= 0 && ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Reads from the offset on, at most maxBytes; false on a read error.
bool ReadFrom(int handle, off_t offset, std::size_t maxBytes, std::string& bytes) {
    std::array<char, kReadChunkBytes> chunk{};
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(chunk.size(), maxBytes - bytes.size());
        const ssize_t got = ::pread(handle, chunk.data(), wanted, offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        offset += got;
    }
    return true;
}

// Writes every byte from offset 0 on; false when the system takes fewer.
bool WriteWhole(int handle, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(handle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Whether the bytes written so far have reached the disk. File systems that cannot be synced
// (EINVAL, EROFS) say nothing either way; errors held back until now (ENOSPC, EIO) count.
bool SyncedToDisk(int handle) {
    if (handle < 0) {
        return true;
    }
    int result = 0;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == EROFS;
}

// Whether a new file may take the place of this one without the user losing anything the old
// one carried: its other names, its owner, a symbolic link to it. The user must also be able
// to put a new file into its folder.
bool MayReplaceByRename(const QByteArray& path, const struct stat& status) {
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0 || S_ISLNK(link.st_mode)) {
        return false;
    }
    if (status.st_nlink != 1 || status.st_uid != ::geteuid()) {
        return false;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Writes a new file beside the old one (or where none was) and renames it into its place.
void SaveByRename(const std::string& fileName, const std::string& bytes) {
    QSaveFile file(ToQt(fileName));
    // Unbuffered: every write reaches the system at once, so a failure shows in its result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !SyncedToDisk(file.handle())) {
        file.cancelWriting();
        throw EWriteError(StreamWriteErrorMessage());
    }
    // All bytes are written; what can still fail is putting the new file in the old one's place.
    if (!file.commit()) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
}

// Empties the open file and writes the bytes into it. Its old contents are read first and go
// back if the new ones cannot all be written.
void SaveInPlace(const std::string& fileName, int handle, const std::string& bytes) {
    std::string old;
    if (!ReadFrom(handle, 0, std::numeric_limits<std::size_t>::max(), old)) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
    if (::ftruncate(handle, 0) != 0) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
    if (!WriteWhole(handle, bytes) || !SyncedToDisk(handle)) {
        // The old contents fitted where they were, so they can go back where the new ones
        // found no room.
        if (::ftruncate(handle, 0) == 0 && WriteWhole(handle, old)) {
            SyncedToDisk(handle);
        }
        throw EWriteError(StreamWriteErrorMessage());
    }
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName, std::size_t maxBytes) {
    const QByteArray path = NativePath(fileName);
    if (IsOtherThanRegularFile(path)) {
        throw EFOpenError(CannotOpenFileMessage(fileName));
    }
    const UniqueFd file(OpenWithoutWaiting(path, O_RDONLY));
    struct stat status {};
    if (!file.IsOpen() || !IsRegularFile(file.Get(), status)) {
        throw EFOpenError(CannotOpenFileMessage(fileName));
    }
    if (!ClearNonBlocking(file.Get())) {
        throw EReadError(StreamReadErrorMessage());
    }
    std::string bytes;
    if (status.st_size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), maxBytes));
    }
    if (!ReadFrom(file.Get(), 0, maxBytes, bytes)) {
        throw EReadError(StreamReadErrorMessage());
    }
    return bytes;
}

void SaveFileBytes(const std::string& fileName, const std::string& bytes) {
    const QByteArray path = NativePath(fileName);
    if (IsOtherThanRegularFile(path)) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
    int handle = OpenWithoutWaiting(path, O_RDWR);
    bool readable = true;
    if (handle < 0 && errno == EACCES) {
        handle = OpenWithoutWaiting(path, O_WRONLY);
        readable = false;
    }
    if (handle < 0 && errno == ENOENT) {
        SaveByRename(fileName, bytes);
        return;
    }
    const UniqueFd file(handle);
    struct stat status {};
    if (!file.IsOpen() || !IsRegularFile(file.Get(), status)) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
    if (MayReplaceByRename(path, status)) {
        SaveByRename(fileName, bytes);
        return;
    }
    // In place, the old contents must be read first to keep them.
    if (!readable || !ClearNonBlocking(file.Get())) {
        throw EFCreateError(CannotCreateFileMessage(fileName));
    }
    SaveInPlace(fileName, file.Get(), bytes);
}
