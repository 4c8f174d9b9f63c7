/*
 * Ties each edition to its list of header fields and derives the frame counts, and whether a speed
 * is sent, from that list. HeaderFor works out the values of both layouts at once; ValueOf then
 * picks the one a field names.
 */
#include "Stream.h"

#include <algorithm>

namespace stream {
namespace {

// The order here is the order of sending, and the number of entries sets the total: 3 + 509 = 512.
constexpr HeaderField kSplitCountFields[] = {
    HeaderField::FirstCount,
    HeaderField::SecondCount,
    HeaderField::Speed,
};

constexpr HeaderField kDigitsFields[] = {
    HeaderField::Zero,
    HeaderField::Hundreds,
    HeaderField::Tens,
    HeaderField::Units,
};

}  // namespace

// The span points into one of the constant arrays above, so it stays valid after the call.
std::span<const HeaderField> HeaderFields(Edition edition) {
    switch (HeaderLayoutOf(edition)) {
        case HeaderLayout::SplitCount:
            return kSplitCountFields;
        case HeaderLayout::Digits:
            break;
    }
    return kDigitsFields;
}

int HeaderFrames(Edition edition) {
    return static_cast<int>(HeaderFields(edition).size());
}

int FrameTotal(Edition edition) {
    return HeaderFrames(edition) + kCharacterFrames;
}

bool SendsSpeed(Edition edition) {
    const std::span<const HeaderField> fields = HeaderFields(edition);
    return std::find(fields.begin(), fields.end(), HeaderField::Speed) != fields.end();
}

HeaderValues HeaderFor(std::int32_t length, std::int32_t speed) {
    // A length of 300 gives the digits 3, 0, 0 and the counts 255, 45.
    return {length, SplitDigits(length), SplitCount(length), speed};
}

std::int32_t ValueOf(HeaderField field, const HeaderValues& header) {
    switch (field) {
        case HeaderField::Zero:
            return 0;
        case HeaderField::Hundreds:
            return header.digits.hundreds;
        case HeaderField::Tens:
            return header.digits.tens;
        case HeaderField::Units:
            return header.digits.units;
        case HeaderField::FirstCount:
            return header.counts.first;
        case HeaderField::SecondCount:
            return header.counts.second;
        case HeaderField::Speed:
            break;
    }
    return header.speed;
}

}  // namespace stream
