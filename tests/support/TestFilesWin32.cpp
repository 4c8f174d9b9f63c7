/*
 * Implements the file helpers with Win32 calls, which take their paths through WidePath.
 * FileSizeLimit has no effect here, and Available() tells the tests so.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <QDir>
#include <string>

#include "TestFiles.h"

std::wstring WidePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

bool AddName(const QString& path, const QString& secondName) {
    // The new name comes first, the reverse of POSIX link.
    return ::CreateHardLinkW(WidePath(secondName).c_str(), WidePath(path).c_str(), nullptr) != 0;
}

FileIdentity IdentityOf(const QString& path) {
    // Access 0 is enough to query the file's data, and full sharing lets the open succeed beside
    // other users of the file.
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    FileIdentity identity;
    if (file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info)) {
        // Widened before the shift, which would otherwise lose the high half: high 1 and low 2
        // give 4294967298.
        identity.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        identity.names = info.nNumberOfLinks;
    }
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    return identity;
}

// Administrators may write everywhere; Wine shows Linux's /proc as Z:\proc, which Windows
// does not have.
QString InAFolderNobodyMayWrite() {
    return {};
}

// Empty but defined, because unique_ptr needs the complete type where the destructor is generated.
struct FileSizeLimit::Saved {};

bool FileSizeLimit::Available() {
    return false;
}

const char* const FileSizeLimit::kUnavailable =
    "Windows cannot limit how far a process's files grow: no write fails part way here";

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;
