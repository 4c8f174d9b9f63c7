/*
 * Turns a text into numbered frames. Prepare must come first: it stores the edition, text and
 * header values that the const methods then read, so a frame can be asked for in any order and
 * more than once.
 */
#include "FrameSequence.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

#include "SysUtils.h"

namespace stream {
namespace {

constexpr int kFramesPerPercent = 5;
constexpr int kFullProgress = 100;

}  // namespace

void FrameSequence::Prepare(Edition edition, const std::string& text, std::int32_t speed) {
    edition_ = edition;
    sentText_ = text;
    // The editor cannot hold anywhere near 2^31 bytes; the clamp only keeps the header defined.
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));
    header_ = HeaderFor(length, speed);
}

std::string FrameSequence::FrameFor(int k) const {
    if (k < 1 || k > FrameTotal()) {
        return {};
    }
    const std::span<const HeaderField> fields = HeaderFields(edition_);
    const int headerFrames = static_cast<int>(fields.size());
    if (k <= headerFrames) {
        return IntToStr(ValueOf(fields[static_cast<std::size_t>(k - 1)], header_));
    }
    // With the 3 header frames of edition S, k = 4 gives 1, which is byte 0 of the text.
    const int charIndex = k - headerFrames;  // 1-based
    return charIndex <= header_.length ? std::string(1, sentText_[charIndex - 1]) : " ";
}

std::string FrameSequence::ProgressText(int k) const {
    // The division drops the remainder: k = 4 shows 0 and k = 5 shows 1. From k = 500 on the
    // figure stays at 100.
    const int figure = std::clamp(k / kFramesPerPercent, 0, kFullProgress);
    return stream::ProgressPrefix(edition_) + IntToStr(figure) + " %";
}

int FrameSequence::FrameTotal() const {
    return stream::FrameTotal(edition_);
}

}  // namespace stream
