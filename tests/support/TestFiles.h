// Files for the file tests: the bytes of a file, a second name for one, a folder where nobody
// may create a file, and a limit on how far files may grow. What differs between the platforms
// lies in TestFilesPosix.cpp and TestFilesWin32.cpp.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#ifdef _WIN32
// The path as the system's wide-character calls take it.
std::wstring WidePath(const QString& path);
#endif

// The bytes of a file, or of a file to be.
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);

// Gives the file a second name (a hard link); false when the system refuses.
bool AddName(const QString& path, const QString& secondName);

// The system's number for the file a path names, and how many names that file has; zeros when
// the system cannot tell.
struct FileIdentity {
    std::uint64_t index = 0;
    std::uint64_t names = 0;
};
FileIdentity IdentityOf(const QString& path);

// A file in a folder where nobody, not even an administrator, may create one; empty where the
// system has no such folder.
QString InAFolderNobodyMayWrite();

// Files may grow only so far while it lives: writing beyond fails, as on a full disk (POSIX:
// RLIMIT_FSIZE, the write failing with EFBIG). Windows has no per-process limit of the kind; there
// Available() is false and the tests that need one skip, saying why.
class FileSizeLimit {
public:
    static bool Available();
    static const char* const kUnavailable;

    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
