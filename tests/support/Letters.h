// Texts for the tests of the stream and the programs that send it.
#pragma once

#include <cstddef>
#include <string>

// A text of n characters that shows a misplaced or missing character: "abc...zabc...".
inline std::string Letters(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}
