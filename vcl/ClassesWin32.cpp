// Whole files on Windows, through the Win32 file API. The rules are those of the POSIX side:
// only a file on a disk is read or written; a replaced file is replaced only once every new
// byte is on the disk; a file written in place gets its old contents back when writing fails.
#include "Classes.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "FileMessages.h"
#include "ShownPath.h"
#include "Utf16Win32.h"
#include "WindowsDeviceNames.h"

namespace {

constexpr DWORD kReadChunkBytes = 64 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle, closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (IsOpen()) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Whether the opened handle is a file on a disk and not a folder; the check that counts, as
// the path may have been changed between the look and the open.
bool IsRegularFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool SeekTo(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != 0;
}

// Reads from the start, at most maxBytes; false on a read error.
bool ReadFromStart(HANDLE file, std::size_t maxBytes, std::string& bytes) {
    if (!SeekTo(file, 0)) {
        return false;
    }
    std::array<char, kReadChunkBytes> chunk{};
    while (bytes.size() < maxBytes) {
        const auto wanted =
            static_cast<DWORD>(std::min<std::size_t>(chunk.size(), maxBytes - bytes.size()));
        DWORD got = 0;
        if (!::ReadFile(file, chunk.data(), wanted, &got, nullptr)) {
            return false;
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), got);
    }
    return true;
}

// Writes every byte from the file's start and cuts it there; false when the system takes fewer.
bool WriteWhole(HANDLE file, const std::string& bytes) {
    if (!SeekTo(file, 0) || !::SetEndOfFile(file)) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto wanted =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data() + done, wanted, &put, nullptr) || put == 0) {
            return false;
        }
        done += put;
    }
    return ::FlushFileBuffers(file) != 0;
}

// A name for the new file beside the old one that no other file has.
std::wstring NewFileBeside(const std::wstring& path, int attempt) {
    return path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(attempt) + L".new";
}

// Writes a new file beside the old one (or where none was) and moves it into its place.
void SaveByReplacing(const std::string& fileName, const std::wstring& path,
                     const std::string& bytes, bool replacing) {
    std::wstring temporary;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = NewFileBeside(path, attempt);
        created = ::CreateFileW(temporary.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        throw EFCreateError(CannotCreateFileMessage(ShownPath(fileName)));
    }
    bool written = false;
    {
        const Handle file(created);
        written = WriteWhole(file.Get(), bytes);
    }
    if (!written) {
        ::DeleteFileW(temporary.c_str());
        throw EWriteError(StreamWriteErrorMessage());
    }
    // An old file passes its attributes and permissions on to the new one.
    const bool moved =
        replacing ? ::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr,
                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                  : ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!moved) {
        ::DeleteFileW(temporary.c_str());
        throw EFCreateError(CannotCreateFileMessage(ShownPath(fileName)));
    }
}

// Empties the open file and writes the bytes into it. Its old contents are read first and go
// back if the new ones cannot all be written.
void SaveInPlace(const std::string& fileName, HANDLE file, const std::string& bytes) {
    std::string old;
    if (!ReadFromStart(file, std::numeric_limits<std::size_t>::max(), old)) {
        throw EFCreateError(CannotCreateFileMessage(ShownPath(fileName)));
    }
    if (!WriteWhole(file, bytes)) {
        // The old contents fitted where they were, so they can go back where the new ones
        // found no room.
        WriteWhole(file, old);
        throw EWriteError(StreamWriteErrorMessage());
    }
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName, std::size_t maxBytes) {
    // A device is refused by its name, as opening a port acts on it (its modem lines rise).
    const std::wstring path = WideFromUtf8(fileName);
    if (path.empty() || NamesAWindowsDevice(fileName)) {
        throw EFOpenError(CannotOpenFileMessage(ShownPath(fileName)));
    }
    const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !IsRegularFile(file.Get(), info)) {
        throw EFOpenError(CannotOpenFileMessage(ShownPath(fileName)));
    }
    std::string bytes;
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes)));
    if (!ReadFromStart(file.Get(), maxBytes, bytes)) {
        throw EReadError(StreamReadErrorMessage());
    }
    return bytes;
}

void SaveFileBytes(const std::string& fileName, const std::string& bytes) {
    const std::wstring path = WideFromUtf8(fileName);
    if (path.empty() || NamesAWindowsDevice(fileName)) {
        throw EFCreateError(CannotCreateFileMessage(ShownPath(fileName)));
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            SaveByReplacing(fileName, path, bytes, false);
            return;
        }
        throw EFCreateError(CannotCreateFileMessage(ShownPath(fileName)));
    }
    bool replace = false;
    {
        const Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!file.IsOpen() || !IsRegularFile(file.Get(), info)) {
            throw EFCreateError(CannotCreateFileMessage(ShownPath(fileName)));
        }
        // A link (symbolic or a second name) stays one: the file it leads to is written in
        // place. A plain file is replaced whole, once nothing of ours holds it open.
        replace = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && info.nNumberOfLinks == 1;
        if (!replace) {
            SaveInPlace(fileName, file.Get(), bytes);
        }
    }
    if (replace) {
        SaveByReplacing(fileName, path, bytes, true);
    }
}
