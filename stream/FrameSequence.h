// The frames of one upload, by the stream's rules: a header that announces the text's length
// (and, in edition S, the speed), then 509 frames of one character each, the text cut or padded
// with blanks. Plain C++: no Qt, no I/O.
#pragma once

#include <cstdint>
#include <string>

#include "Stream.h"

namespace stream {

class FrameSequence {
public:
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
    std::int32_t TextLength() const { return header_.length; }
    std::int32_t Hundreds() const { return header_.digits.hundreds; }
    std::int32_t Tens() const { return header_.digits.tens; }
    std::int32_t Units() const { return header_.digits.units; }
    std::int32_t FirstCount() const { return header_.counts.first; }
    std::int32_t SecondCount() const { return header_.counts.second; }
    std::int32_t Speed() const { return header_.speed; }

private:
    Edition edition_ = Edition::D;
    std::string sentText_;
    // Both layouts' values are kept whatever the edition; only the edition's own are sent.
    HeaderValues header_;
};

}  // namespace stream
