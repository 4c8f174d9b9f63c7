/*
 * Finds the one or two UTF-16 units that stand in for a character, by binary search in a table
 * whose order is checked at compile time. The views returned point into that static table and stay
 * valid for the whole run.
 */
#include "BestFit.h"

#include <algorithm>
#include <iterator>

namespace codepage {

namespace {

struct Row {
    char32_t character;
    char16_t fit[3];  // one or two characters, then a zero
};

constexpr Row kRows[] = {
#include "BestFitTable.inc"
};

constexpr bool SortedAndUnique() {
    for (std::size_t i = 1; i < std::size(kRows); ++i) {
        if (kRows[i - 1].character >= kRows[i].character) {
            return false;
        }
    }
    return true;
}
static_assert(SortedAndUnique(), "the lookup searches the rows by halves");

}  // namespace

std::u16string_view BestFit(char32_t character) {
    const auto row = std::lower_bound(std::begin(kRows), std::end(kRows), character,
                                      [](const Row& r, char32_t c) { return r.character < c; });
    // The search stops at the first row not below the character, which may be a larger one.
    if (row == std::end(kRows) || row->character != character) {
        return {};
    }
    return std::u16string_view(row->fit);
}

}  // namespace codepage
