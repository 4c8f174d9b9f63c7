/*
 * Keeps what differs between the editions in one constant table each. The accessors pick a table
 * through TableOf and read one field of it.
 */
#include "Edition.h"

namespace stream {
namespace {

struct EditionTable {
    char letter;
    HeaderLayout header;
    const char* progressPrefix;
};

constexpr EditionTable kEditionS{
    .letter = 'S',
    .header = HeaderLayout::SplitCount,
    .progressPrefix = "Загружено ",
};

constexpr EditionTable kEditionD{
    .letter = 'D',
    .header = HeaderLayout::Digits,
    .progressPrefix = "Загружено ",
};

constexpr EditionTable kEditionC{
    .letter = 'C',
    .header = HeaderLayout::Digits,
    .progressPrefix = "Load ",
};

// The reference outlives the call, since it names one of the tables above and not a copy.
const EditionTable& TableOf(Edition edition) {
    return ByEdition(edition, kEditionS, kEditionD, kEditionC);
}

}  // namespace

char Letter(Edition edition) {
    return TableOf(edition).letter;
}

std::optional<Edition> EditionFromLetter(std::string_view text) {
    if (text.size() != 1) {
        return std::nullopt;
    }
    // An edition missing from this list would have a table, but its letter would not be found.
    for (const Edition edition : {Edition::S, Edition::D, Edition::C}) {
        const char letter = Letter(edition);
        // The second comparison is with the lower-case letter: for 'S', 83 - 65 + 97 is 115, 's'.
        if (text[0] == letter || text[0] == letter - 'A' + 'a') {
            return edition;
        }
    }
    return std::nullopt;
}

HeaderLayout HeaderLayoutOf(Edition edition) {
    return TableOf(edition).header;
}

const char* ProgressPrefix(Edition edition) {
    return TableOf(edition).progressPrefix;
}

}  // namespace stream
