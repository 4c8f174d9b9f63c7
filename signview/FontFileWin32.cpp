// The font file on Windows: uncompressed, as the Windows folder ships it (the build has no
// zlib), read through the wide file API so that a folder name in any letters opens.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "Font.h"
#include "Utf16Win32.h"

namespace signsim {
namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

// Reads until `data` holds `size` bytes or the file has ended. Throws std::runtime_error
// without the path.
void ReadUpTo(std::FILE* file, std::string& data, std::size_t size) {
    char buffer[16384];
    while (data.size() < size) {
        const std::size_t want = std::min(sizeof buffer, size - data.size());
        const std::size_t got = std::fread(buffer, 1, want, file);
        data.append(buffer, got);
        if (got < want) {
            if (std::ferror(file)) {
                throw std::runtime_error("read error");
            }
            return;
        }
    }
}

}  // namespace

Font LoadFontFile(const std::string& path) {
    const File file(_wfopen(WideFromUtf8(path).c_str(), L"rb"));
    if (file == nullptr) {
        const int error = errno;
        throw std::runtime_error(path + ": " + std::strerror(error));
    }
    try {
        // The header first: it tells how much of the file a font can need. One byte beyond
        // that tells a file that is longer.
        std::string data;
        ReadUpTo(file.get(), data, kPsfHeaderBytes);
        ReadUpTo(file.get(), data, PsfSizeLimit(data) + 1);
        return FontFromPsf(data);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

}  // namespace signsim
