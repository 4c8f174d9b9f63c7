/*
 * Turns a text and a speed into a numbered series of short frames: first the header in the
 * edition's layout, then one byte of text per frame. Prepare must run before the other methods,
 * since they read the table pointer and the values it stores. After that a frame depends only on
 * its number, so frames can be asked for in any order or repeatedly.
 */
#include "FrameSequence.h"

#include <algorithm>
#include <limits>

#include "SysUtils.h"

namespace {

constexpr std::int32_t kFirstCountMax = 255;
constexpr int kFramesPerPercent = 5;
constexpr int kFullProgress = 100;

int HeaderFrames(HeaderLayout layout) {
    return layout == HeaderLayout::SplitCount ? 3 : 4;
}

}  // namespace

void FrameSequence::Prepare(Edition edition, const std::string& text, std::int32_t speed) {
    table_ = &EditionTableFor(edition);
    sentText_ = text;
    // The editor cannot hold anywhere near 2^31 bytes; the clamp only keeps the header defined.
    textLength_ = static_cast<std::int32_t>(
        std::min<std::size_t>(text.size(), std::numeric_limits<std::int32_t>::max()));

    // Both layouts' values are kept whatever the edition; only the edition's own are sent.
    hundreds_ = textLength_ / 100;
    // A length of 347 gives 3, 4 and 7 here, and 255 and 92 as the split counts below.
    tens_ = (textLength_ - 100 * hundreds_) / 10;
    units_ = textLength_ - 100 * hundreds_ - 10 * tens_;
    firstCount_ = std::min(textLength_, kFirstCountMax);
    secondCount_ = textLength_ - firstCount_;
    speed_ = speed;
}

std::string FrameSequence::FrameFor(int k) const {
    if (k < 1 || k > FrameTotal()) {
        return {};
    }
    const int headerFrames = HeaderFrames(table_->header);
    // With a 3-frame header, frame 4 carries the first byte. Past the text's end the frames are
    // spaces, so the total does not depend on the length.
    if (k > headerFrames) {
        const int charIndex = k - headerFrames;  // 1-based
        return charIndex <= textLength_ ? std::string(1, sentText_[charIndex - 1]) : " ";
    }
    if (table_->header == HeaderLayout::SplitCount) {
        switch (k) {
            case 1:
                return IntToStr(firstCount_);
            case 2:
                return IntToStr(secondCount_);
            default:
                return IntToStr(speed_);
        }
    }
    switch (k) {
        case 1:
            return "0";
        case 2:
            return IntToStr(hundreds_);
        case 3:
            return IntToStr(tens_);
        default:
            return IntToStr(units_);
    }
}

std::string FrameSequence::ProgressText(int k) const {
    // Frames 1 to 4 show 0, frame 5 shows 1, and from frame 500 on the figure stays at 100.
    const int figure = std::clamp(k / kFramesPerPercent, 0, kFullProgress);
    return table_->progressPrefix + IntToStr(figure) + " %";
}

int FrameSequence::FrameTotal() const {
    return HeaderFrames(table_->header) + kCharacterFrames;
}
