// The Windows-1251 code page: every byte string survives the way to Unicode and back, through
// UTF-8 and through UTF-16; whatever comes in as UTF-8 comes out as bytes that do the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CodePage.h"

namespace {

void RoundTrips(const std::string& bytes) {
    if (codepage::FromUtf8(codepage::ToUtf8(bytes)) != bytes) {
        std::abort();
    }
    if (codepage::FromUtf16(codepage::ToUtf16(bytes)) != bytes) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    RoundTrips(input);

    // The same input read as UTF-8: one byte per character, never more bytes than came in.
    const std::string fromUtf8 = codepage::FromUtf8(input);
    if (fromUtf8.size() > input.size()) {
        std::abort();
    }
    RoundTrips(fromUtf8);

    // And read as UTF-16 code units, lone surrogates included.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    const std::string fromUtf16 = codepage::FromUtf16(units);
    if (fromUtf16.size() > units.size()) {
        std::abort();
    }
    RoundTrips(fromUtf16);
    return 0;
}
