// The frames of one upload, as the sign expects them: the header frames the edition's layout
// names, each holding one value in decimal text, then 509 frames of one character each.
// Plain C++: no Qt, no I/O.
#pragma once

#include <cstdint>
#include <span>

#include "CountSplit.h"
#include "DigitSplit.h"
#include "Edition.h"

namespace stream {

// What one header frame holds.
enum class HeaderField {
    Zero,  // always 0
    Hundreds,
    Tens,
    Units,
    FirstCount,
    SecondCount,
    Speed,
};

// The header frames in the order they are sent: first count, second count, speed in edition S;
// zero, hundreds, tens, units in editions D and C.
std::span<const HeaderField> HeaderFields(Edition edition);

// 3 in edition S, 4 in editions D and C.
int HeaderFrames(Edition edition);

// A shorter text is followed by blanks up to this count, a longer one is cut.
inline constexpr int kCharacterFrames = 509;

// 512 in edition S, 513 in editions D and C.
int FrameTotal(Edition edition);

// Edition S sends a speed; the others do not.
bool SendsSpeed(Edition edition);

// Every value a header can hold, fixed by the text's length and the speed.
struct HeaderValues {
    std::int32_t length = 0;
    DigitParts digits{};
    CountSplit counts{};
    std::int32_t speed = 0;
};

HeaderValues HeaderFor(std::int32_t length, std::int32_t speed);

std::int32_t ValueOf(HeaderField field, const HeaderValues& header);

}  // namespace stream
