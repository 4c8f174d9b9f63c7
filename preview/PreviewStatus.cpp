/*
 * Puts together the preview's one-line status from numbers the caller has already counted: how
 * much of the text fits, how many replacements there are and how long the upload lasts. The
 * duration depends on the edition alone, so a short text shows the same time as a full one.
 */
#include "PreviewStatus.h"

#include <chrono>

#include "Stream.h"
#include "UploadRules.h"

namespace {

constexpr char kSeparator[] = "  \xC2\xB7  ";  // "  ·  "

// "15.39 s": whole hundredths, which every frame total × 30 ms is.
std::string Seconds(std::chrono::milliseconds duration) {
    // 15390 ms is 1539 hundredths, so "15.39 s"; 15050 ms leaves a remainder of 5, which needs the
    // extra zero for "15.05 s".
    const auto hundredths = duration.count() / 10;
    const auto cents = hundredths % 100;
    return std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents) +
           " s";
}

}  // namespace

std::string PreviewStatusText(std::size_t length, std::size_t replaced, stream::Edition edition) {
    const auto shown = static_cast<std::size_t>(stream::kCharacterFrames);
    std::string text = std::to_string(length) + " of " + std::to_string(shown) + " characters";
    if (length > shown) {
        const std::size_t cut = length - shown;
        text += cut == 1 ? ": the last one is not shown"
                         : ": the last " + std::to_string(cut) + " are not shown";
    }
    text += kSeparator + std::to_string(replaced) + " replaced";
    text += kSeparator + std::string("upload ") +
            Seconds(stream::FrameTotal(edition) * stream::kFramePeriod);
    return text;
}
