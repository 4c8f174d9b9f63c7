// The best fit of a character that Windows-1251 has no byte for: the one or two characters of
// the code page that stand nearest to it, as Windows' own best-fit conversion gives them (é as
// e, ß as ss, ― as —, a thin space as a space). The rows are generated from Unicode's character
// database by scripts/best-fit-table.py, which says the rules. Plain C++: no Qt.
#pragma once

#include <string_view>

namespace codepage {

// The character's form: one or two characters, each with a Windows-1251 byte that is no control
// byte; empty for a character without one, and for every character that the code page has.
std::u16string_view BestFit(char32_t character);

}  // namespace codepage
