#include "Classes.h"

#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cerrno>

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

QString ToQt(const std::string& utf8) {
    return QString::fromStdString(utf8);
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

}  // namespace

std::string ReadFileBytes(const std::string& fileName, std::size_t maxBytes) {
    QFile file(ToQt(fileName));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw EFOpenError("Cannot open file " + fileName);
    }
    std::string bytes;
    const qint64 size = file.size();
    if (size > 0) {
        bytes.reserve(std::min(static_cast<std::size_t>(size), maxBytes));
    }
    std::array<char, kReadChunkBytes> chunk{};
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = std::min(chunk.size(), maxBytes - bytes.size());
        const qint64 got = file.read(chunk.data(), static_cast<qint64>(wanted));
        if (got < 0) {
            throw EReadError("Stream read error");
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
    return bytes;
}

void SaveFileBytes(const std::string& fileName, const std::string& bytes) {
    QSaveFile file(ToQt(fileName));
    // Unbuffered: every write reaches the system at once, so a failure shows in its result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw EFCreateError("Cannot create file " + fileName);
    }
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !SyncedToDisk(file.handle())) {
        file.cancelWriting();
        throw EWriteError("Stream write error");
    }
    // All bytes are written; what can still fail is putting the new file in the old one's place.
    if (!file.commit()) {
        throw EFCreateError("Cannot create file " + fileName);
    }
}
