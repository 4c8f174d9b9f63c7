// The frame splitter against the rule it stands for: a silence of at least the frame pause
// between two arrivals starts a new frame, a silence longer than the upload pause a new upload.
// When Idle is called, and how often, must not change where the cuts fall. Every upload it
// closes then goes through the decoder, which must take any frames without harm.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FrameSplitter.h"
#include "UploadDecoder.h"

namespace {

using stream::Edition;

using signsim::Micros;

// Aborts by itself instead of using assert, so the checks also hold in builds with NDEBUG.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The start is counted from the beginning of the frame's own upload, not from the start of the
// run, so the first frame of an upload starts at 0.
struct Frame {
    std::string bytes;
    Micros start;
};

// What the splitter reported: frames grouped into uploads.
class Observed {
public:
    explicit Observed(Edition edition) : edition_(edition) {}

    // Follows the events in order: frames pile up in open_ until an upload event closes them. That
    // event must repeat exactly the frames reported since the last one, and they then move to
    // uploads_.
    void Take(const std::vector<signsim::SplitEvent>& events) {
        for (const signsim::SplitEvent& event : events) {
            if (const auto* frame = std::get_if<signsim::FrameDone>(&event)) {
                Check(!frame->bytes.empty());
                // Frame numbers start at 1 and begin again with each upload, because open_ is
                // emptied when one closes.
                Check(frame->index == static_cast<int>(open_.size()) + 1);
                Check(frame->sinceUpload >= Micros{0});
                Check(open_.empty() || frame->sinceUpload >= open_.back().start);
                open_.push_back(Frame{frame->bytes, frame->sinceUpload});
            } else {
                const auto& upload = std::get<signsim::UploadDone>(event);
                Check(!open_.empty());
                Check(upload.frames.size() == open_.size());
                for (std::size_t i = 0; i < open_.size(); ++i) {
                    Check(upload.frames[i] == open_[i].bytes);
                }
                const signsim::DecodedUpload decoded =
                    signsim::DecodeUpload(edition_, upload.frames);
                Check(decoded.frames == static_cast<int>(upload.frames.size()));
                // The list of anomalies is bounded whatever the frames hold; one entry beyond
                // kMaxAnomalies is allowed.
                Check(decoded.anomalies.size() <= signsim::kMaxAnomalies + 1);
                uploads_.push_back(std::move(open_));
                // A moved-from vector is valid but its contents are unspecified, so it is cleared
                // before the next upload uses it.
                open_.clear();
            }
        }
    }

    const std::vector<std::vector<Frame>>& Uploads() const { return uploads_; }
    bool UploadOpen() const { return !open_.empty(); }

private:
    Edition edition_;
    std::vector<Frame> open_;
    std::vector<std::vector<Frame>> uploads_;
};

struct Arrival {
    std::string bytes;
    Micros at;
};

// The cuts written from the rule alone.
std::vector<std::vector<Frame>> Expected(const std::vector<Arrival>& arrivals, Micros framePause,
                                         Micros uploadPause) {
    std::vector<std::vector<Frame>> uploads;
    Micros uploadStart{};
    Micros last{};
    for (const Arrival& arrival : arrivals) {
        // An arrival without bytes leaves last alone, so it neither starts a frame nor shortens
        // the silence around it.
        if (arrival.bytes.empty()) {
            continue;
        }
        // The two limits differ at equality. With a frame pause of 100 and an upload pause of 500,
        // a silence of 99 continues the frame, 100 to 500 starts a new frame in the same upload,
        // and 501 starts a new upload. The test for no uploads comes first because last means
        // nothing before the first arrival.
        if (uploads.empty() || arrival.at - last > uploadPause) {
            uploads.emplace_back();
            uploadStart = arrival.at;
        }
        std::vector<Frame>& frames = uploads.back();
        if (frames.empty() || arrival.at - last >= framePause) {
            frames.push_back(Frame{"", arrival.at - uploadStart});
        }
        frames.back().bytes += arrival.bytes;
        last = arrival.at;
    }
    return uploads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const Micros framePause{input.ConsumeIntegralInRange<std::int64_t>(1, 50'000)};
    // Adding at least 1 keeps the upload pause strictly longer than the frame pause.
    const Micros uploadPause =
        framePause + Micros{input.ConsumeIntegralInRange<std::int64_t>(1, 2'000'000)};
    const Edition edition = input.PickValueInArray({Edition::S, Edition::D, Edition::C});

    signsim::FrameSplitter splitter(framePause, uploadPause);
    Observed observed(edition);
    std::vector<Arrival> arrivals;
    Micros now{0};
    while (input.remaining_bytes() > 0) {
        // Time never runs backwards, but may stand still. One step can reach 3 seconds, more than
        // the longest upload pause of 2.05 seconds, so a single silence can close an upload.
        now += Micros{input.ConsumeIntegralInRange<std::int64_t>(0, 3'000'000)};
        switch (input.ConsumeIntegralInRange(0, 2)) {
            case 0: {
                std::string bytes = input.ConsumeRandomLengthString(16);
                observed.Take(splitter.Arrive(bytes, now));
                // The bytes are moved away here, so the splitter must have been given them first.
                // Empty strings are recorded too; Expected skips them.
                arrivals.push_back(Arrival{std::move(bytes), now});
                break;
            }
            case 1:
                observed.Take(splitter.Idle(now));
                break;
            default:
                // Waking at the deadline closes something; just before it, nothing.
                if (const std::optional<Micros> deadline = splitter.NextDeadline()) {
                    // Only a deadline still ahead can be tested from just before. If it is already
                    // due, the clock stays where it is and the Idle call below must report
                    // something at once.
                    if (*deadline - Micros{1} >= now) {
                        Check(splitter.Idle(*deadline - Micros{1}).empty());
                        now = *deadline;
                    }
                    const std::vector<signsim::SplitEvent> events = splitter.Idle(now);
                    Check(!events.empty());
                    observed.Take(events);
                }
                break;
        }
    }
    // Closes whatever is still open, so that the last upload can be compared as well. Afterwards
    // no deadline may remain and no frame may be left without its upload.
    observed.Take(splitter.Finish());
    Check(!splitter.NextDeadline());
    Check(!observed.UploadOpen());

    const std::vector<std::vector<Frame>> expected = Expected(arrivals, framePause, uploadPause);
    const std::vector<std::vector<Frame>>& got = observed.Uploads();
    // The sizes are checked before the elements, at both levels, so the loops never index past the
    // end of expected.
    Check(got.size() == expected.size());
    for (std::size_t u = 0; u < got.size(); ++u) {
        Check(got[u].size() == expected[u].size());
        for (std::size_t f = 0; f < got[u].size(); ++f) {
            Check(got[u][f].bytes == expected[u][f].bytes);
            Check(got[u][f].start == expected[u][f].start);
        }
    }
    return 0;
}
