// Cuts a timed byte stream into frames and uploads. Nothing marks where a frame ends but the
// silence after it: a pause of at least the frame pause closes a frame, a pause longer than the
// upload pause closes the upload. A frame whose bytes were read while the reader itself ran more
// than a frame pause late is marked, as its silences may have been lost on the reader's side.
// Plain C++: no Qt, no I/O; the caller supplies the clock.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace signsim {

// A point on a monotonic clock, as time since an arbitrary start.
using Micros = std::chrono::microseconds;

inline constexpr std::chrono::milliseconds kDefaultFramePause{10};
inline constexpr std::chrono::milliseconds kDefaultUploadPause{1000};
// A frame keeps this many bytes at most: a line that never pauses must not fill the memory.
inline constexpr std::size_t kMaxFrameBytes = 4096;

struct FrameDone {
    int index;                  // 1 for an upload's first frame
    std::string bytes;          // never empty; the first kMaxFrameBytes of a longer frame
    Micros sinceUpload;         // from the upload's first byte to this frame's first byte
    std::uint64_t dropped = 0;  // the frame's bytes after those kept: counted, not kept
    Micros late{0};             // how late the reader was for its bytes, when marked; else 0
};

// A frame of an upload that the reader took off the line late: `by` after it meant to.
struct LateFrame {
    int number;  // from 1
    Micros by;

    bool operator==(const LateFrame&) const = default;
};

struct UploadDone {
    std::vector<std::string> frames;  // as in FrameDone::bytes
    std::vector<int> overlong;        // the numbers of the frames that dropped bytes, ascending
    std::vector<LateFrame> late;      // the frames marked late, ascending
};

using SplitEvent = std::variant<FrameDone, UploadDone>;

class FrameSplitter {
public:
    explicit FrameSplitter(Micros framePause = kDefaultFramePause,
                           Micros uploadPause = kDefaultUploadPause);

    // Bytes read at `at`, by a reader that woke `readerLate` after it meant to. Times never go
    // backwards. More than a frame pause late marks the frame the bytes go into.
    std::vector<SplitEvent> Arrive(std::string_view bytes, Micros at,
                                   Micros readerLate = Micros{0});

    // No bytes up to `now`: closes what the silence has closed by then.
    std::vector<SplitEvent> Idle(Micros now);

    // The input has ended: closes the open frame and upload.
    std::vector<SplitEvent> Finish();

    // When Idle next has something to close, if anything is open.
    std::optional<Micros> NextDeadline() const;

private:
    void CloseFrame(std::vector<SplitEvent>& events);
    void CloseUpload(std::vector<SplitEvent>& events);

    Micros framePause_;
    Micros uploadPause_;
    bool uploadOpen_ = false;
    bool frameOpen_ = false;
    Micros uploadStart_{};
    Micros frameStart_{};
    Micros lastByte_{};
    std::string frame_;
    std::uint64_t dropped_ = 0;
    Micros frameLate_{0};
    std::vector<std::string> frames_;
    std::vector<int> overlong_;
    std::vector<LateFrame> late_;
};

}  // namespace signsim
