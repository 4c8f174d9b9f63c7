// The font file on Linux: gzip-compressed as the console fonts are installed, or not.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "Font.h"

namespace signsim {
namespace {

struct GzClose {
    void operator()(gzFile file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<std::remove_pointer_t<gzFile>, GzClose>;

// Unpacks until `data` holds `size` bytes or the file has ended. Throws std::runtime_error
// without the path.
void ReadUpTo(gzFile file, const std::string& path, std::string& data, std::size_t size) {
    char buffer[16384];
    while (data.size() < size) {
        const int got = gzread(file, buffer,
                               static_cast<unsigned>(std::min(sizeof buffer, size - data.size())));
        if (got < 0) {
            int error = Z_OK;
            std::string message = gzerror(file, &error);
            // zlib names the file itself.
            if (message.rfind(path + ": ", 0) == 0) {
                message.erase(0, path.size() + 2);
            }
            throw std::runtime_error(message);
        }
        if (got == 0) {
            // gzread ends a compressed stream that was cut short as if it were complete.
            int error = Z_OK;
            gzerror(file, &error);
            if (error == Z_BUF_ERROR) {
                throw std::runtime_error("compressed font file is cut short");
            }
            return;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

Font LoadFontFile(const std::string& path) {
    // gzread passes an uncompressed file through unchanged.
    const GzFile file(gzopen(path.c_str(), "rb"));
    if (file == nullptr) {
        const int error = errno;
        throw std::runtime_error(path + ": " + std::strerror(error));
    }
    try {
        // The header first: it tells whether this is a font at all and how much of the file a
        // font can need, so that no more is ever unpacked (a small gzip file can unpack to a
        // huge one). One byte beyond that tells a file that is longer.
        std::string data;
        ReadUpTo(file.get(), path, data, kPsfHeaderBytes);
        ReadUpTo(file.get(), path, data, PsfSizeLimit(data) + 1);
        return FontFromPsf(data);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

}  // namespace signsim
