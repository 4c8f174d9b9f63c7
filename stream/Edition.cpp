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

const EditionTable& TableOf(Edition edition) {
    return ByEdition(edition, kEditionS, kEditionD, kEditionC);
}

}  // namespace

char Letter(Edition edition) {
    return TableOf(edition).letter;
}

HeaderLayout HeaderLayoutOf(Edition edition) {
    return TableOf(edition).header;
}

const char* ProgressPrefix(Edition edition) {
    return TableOf(edition).progressPrefix;
}

}  // namespace stream
