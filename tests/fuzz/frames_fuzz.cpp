// One upload's frames, read back by the simulator's decoder: whatever the text and the speed,
// the sign must get the text, its length and (edition S) the speed, and see nothing amiss.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FrameSequence.h"
#include "UploadDecoder.h"

namespace {

using stream::Edition;
using stream::FrameSequence;

struct EditionCase {
    Edition edition;
    int frameTotal;
    int headerFrames;
    bool sendsSpeed;
};

// In each row frameTotal is headerFrames plus the 509 character frames: 3 + 509 = 512 for S, 4 +
// 509 = 513 for D and C.
constexpr EditionCase kEditions[] = {
    {Edition::S, 512, 3, true},
    {Edition::D, 513, 4, false},
    {Edition::C, 513, 4, false},
};
constexpr std::size_t kCharacterFrames = 509;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The range includes both ends, so its upper bound must stay the last index of kEditions.
    const EditionCase& edition = kEditions[input.ConsumeIntegralInRange<std::size_t>(0, 2)];
    const auto speed = input.ConsumeIntegral<std::int32_t>();
    // Takes whatever is left, so it has to come after the edition and the speed.
    const std::string text = input.ConsumeRemainingBytesAsString();

    FrameSequence sequence;
    sequence.Prepare(edition.edition, text, speed);
    if (sequence.FrameTotal() != edition.frameTotal) {
        std::abort();
    }
    // Frames are numbered from 1 to FrameTotal; the numbers just outside that range must give an
    // empty string.
    if (!sequence.FrameFor(0).empty() || !sequence.FrameFor(edition.frameTotal + 1).empty()) {
        std::abort();
    }
    std::vector<std::string> frames;
    for (int k = 1; k <= edition.frameTotal; ++k) {
        frames.push_back(sequence.FrameFor(k));
        // Every frame after the headers holds exactly one byte, even when the text is shorter than
        // 509 characters.
        const bool characterFrame = k > edition.headerFrames;
        if (frames.back().empty() || (characterFrame && frames.back().size() != 1)) {
            std::abort();
        }
    }

    const signsim::DecodedUpload upload = signsim::DecodeUpload(edition.edition, frames);
    const std::optional<std::int32_t> sentSpeed =
        edition.sendsSpeed ? std::optional<std::int32_t>(speed) : std::nullopt;
    // The length sent is that of the whole text, although only the first 509 characters travel: a
    // text of 600 bytes must decode to length 600 and 509 characters.
    if (upload.length != std::optional<std::int64_t>(static_cast<std::int64_t>(text.size())) ||
        upload.text != text.substr(0, kCharacterFrames) || upload.speed != sentSpeed ||
        upload.frames != edition.frameTotal || !upload.anomalies.empty()) {
        std::abort();
    }
    return 0;
}
