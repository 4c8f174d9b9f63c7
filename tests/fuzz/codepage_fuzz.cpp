// The Windows-1251 code page: every byte string survives the way to Unicode and back, through
// UTF-8 and through UTF-16; whatever comes in as UTF-8 comes out as bytes that do the same, and
// the replacements said are the ones made.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CodePage.h"

namespace {

void RoundTrips(const std::string& bytes) {
    std::vector<codepage::Replacement> replaced;
    if (codepage::FromUtf8(codepage::ToUtf8(bytes), &replaced) != bytes) {
        std::abort();
    }
    if (codepage::FromUtf16(codepage::ToUtf16(bytes), &replaced) != bytes) {
        std::abort();
    }
    if (!replaced.empty()) {
        std::abort();
    }
}

// The replacements lie in the result in order, each on the bytes of its character's fit ("?"
// where there was no character), and asking for the list changes no byte.
void ReplacementsAreTheFits(const std::string& bytes, const std::string& withoutList,
                            const std::vector<codepage::Replacement>& replaced) {
    if (bytes != withoutList) {
        std::abort();
    }
    std::size_t end = 0;
    for (const codepage::Replacement& r : replaced) {
        if (r.offset < end || r.length < 1 || r.length > 2 || r.offset + r.length > bytes.size()) {
            std::abort();
        }
        const codepage::Fit fit = codepage::FitCharacter(r.original);
        if (!fit.replaced || bytes.compare(r.offset, r.length, fit.bytes, fit.length) != 0) {
            std::abort();
        }
        end = r.offset + r.length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    RoundTrips(input);

    // The same input read as UTF-8: never more bytes than came in, since a fit of two bytes
    // comes from a sequence of two or more.
    std::vector<codepage::Replacement> replacedUtf8;
    const std::string fromUtf8 = codepage::FromUtf8(input, &replacedUtf8);
    if (fromUtf8.size() > input.size()) {
        std::abort();
    }
    ReplacementsAreTheFits(fromUtf8, codepage::FromUtf8(input), replacedUtf8);
    RoundTrips(fromUtf8);

    // And read as UTF-16 code units, lone surrogates included: at most two bytes a unit.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    }
    std::vector<codepage::Replacement> replacedUtf16;
    const std::string fromUtf16 = codepage::FromUtf16(units, &replacedUtf16);
    if (fromUtf16.size() > 2 * units.size()) {
        std::abort();
    }
    ReplacementsAreTheFits(fromUtf16, codepage::FromUtf16(units), replacedUtf16);
    RoundTrips(fromUtf16);
    return 0;
}
