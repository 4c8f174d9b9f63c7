// The frames of one upload: a header that announces the text's length (and, in edition S, the
// speed), then 509 frames of one character each, the text cut or padded with blanks.
// Plain C++: no Qt, no I/O.
#pragma once

#include <cstdint>
#include <string>

#include "EditionTable.h"

class FrameSequence {
public:
    static constexpr int kCharacterFrames = 509;

    // Fixes the text (Windows-1251 bytes, CR LF line breaks) and the header values for one
    // upload. The speed is sent by edition S only.
    void Prepare(Edition edition, const std::string& text, std::int32_t speed);

    // The frame for number k, 1 <= k <= FrameTotal(): never empty. Any other k gives an empty
    // string, which the caller must not send.
    std::string FrameFor(int k) const;

    // The progress text shown after frame k (UTF-8): prefix, min(k div 5, 100), " %".
    // A k below 1 shows 0.
    std::string ProgressText(int k) const;

    // 512 in edition S, 513 in editions D and C.
    int FrameTotal() const;

    // The header values of the prepared upload.
    std::int32_t TextLength() const { return textLength_; }
    std::int32_t Hundreds() const { return hundreds_; }
    std::int32_t Tens() const { return tens_; }
    std::int32_t Units() const { return units_; }
    std::int32_t FirstCount() const { return firstCount_; }
    std::int32_t SecondCount() const { return secondCount_; }
    std::int32_t Speed() const { return speed_; }

private:
    const EditionTable* table_ = &EditionTableFor(Edition::D);
    std::string sentText_;
    std::int32_t textLength_ = 0;
    std::int32_t hundreds_ = 0;
    std::int32_t tens_ = 0;
    std::int32_t units_ = 0;
    std::int32_t firstCount_ = 0;
    std::int32_t secondCount_ = 0;
    std::int32_t speed_ = 0;
};
