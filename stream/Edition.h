// The three editions and what sets them apart on the line: one table per edition.
// Plain C++: no Qt.
#pragma once

enum class Edition { S, D, C };

namespace stream {

enum class HeaderLayout {
    SplitCount,  // length up to 255, rest of the length, speed: 3 frames
    Digits,      // "0", hundreds, tens, units of the length: 4 frames
};

char Letter(Edition edition);  // 'S', 'D' or 'C'
HeaderLayout HeaderLayoutOf(Edition edition);
// What the progress text starts with (UTF-8): "Загружено " in S and D, "Load " in C.
const char* ProgressPrefix(Edition edition);

}  // namespace stream
