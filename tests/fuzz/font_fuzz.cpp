// The font reader on any file contents: a font or std::runtime_error, nothing else. A font it
// accepts keeps the blank blank, the no-break space blank and the control characters on the
// fallback box. Input that starts like gzip goes through the file reader, which unpacks it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Font.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckFont(const signsim::Font& font) {
    Check(font.Covers(0x20) && font.GlyphOf(0x20) == signsim::Font::Glyph{});
    Check(font.Covers(0xA0));
    for (unsigned byte = 0; byte < 0x20; ++byte) {
        Check(!font.Covers(static_cast<unsigned char>(byte)));
        Check(font.GlyphOf(static_cast<unsigned char>(byte)) == signsim::Font::kFallback);
    }
}

// The file reader wants a path: a memory file's.
signsim::Font ThroughFile(const std::uint8_t* data, std::size_t size) {
    const int fd = memfd_create("font", MFD_CLOEXEC);
    Check(fd >= 0);
    Check(write(fd, data, size) == static_cast<ssize_t>(size));
    try {
        signsim::Font font = signsim::LoadFontFile("/proc/self/fd/" + std::to_string(fd));
        close(fd);
        return font;
    } catch (...) {
        close(fd);
        throw;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool gzip = size >= 2 && data[0] == 0x1F && data[1] == 0x8B;
    try {
        CheckFont(
            gzip ? ThroughFile(data, size)
                 : signsim::FontFromPsf(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const std::runtime_error&) {
        // Not a font it can use: said so.
    }
    return 0;
}
