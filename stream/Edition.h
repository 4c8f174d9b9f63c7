// The three editions and what each sends, with the progress text shown while it goes out:
// one table per edition. Plain C++: no Qt.
#pragma once

#include <optional>
#include <string_view>

namespace stream {

enum class Edition { S, D, C };

// One of three things, by edition: how a table per edition is chosen.
template <typename T>
constexpr const T& ByEdition(Edition edition, const T& s, const T& d, const T& c) {
    switch (edition) {
        case Edition::S:
            return s;
        case Edition::D:
            return d;
        case Edition::C:
            break;
    }
    return c;
}

enum class HeaderLayout {
    SplitCount,  // length up to 255, rest of the length, speed: 3 frames
    Digits,      // "0", hundreds, tens, units of the length: 4 frames
};

char Letter(Edition edition);  // 'S', 'D' or 'C'
// The edition a letter names, in either case ("S", "d" …); nothing for any other text.
std::optional<Edition> EditionFromLetter(std::string_view text);
HeaderLayout HeaderLayoutOf(Edition edition);
// What the progress text starts with (UTF-8): "Загружено " in S and D, "Load " in C.
const char* ProgressPrefix(Edition edition);

}  // namespace stream
