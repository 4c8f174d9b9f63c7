/*
 * The methods compare the caller's clock with the time of the last byte. Arriving bytes first go
 * through the same silence check as an idle wake-up, so an ended frame closes before they start a
 * new one. A closing frame is reported and also copied into the upload's list, which the closing
 * upload then hands over whole.
 */
#include "FrameSplitter.h"

#include <algorithm>
#include <utility>

namespace signsim {

FrameSplitter::FrameSplitter(Micros framePause, Micros uploadPause)
    : framePause_(framePause), uploadPause_(uploadPause) {}

std::vector<SplitEvent> FrameSplitter::Arrive(std::string_view bytes, Micros at,
                                              Micros readerLate) {
    // Must run before lastByte_ moves on, as the silence is measured from the previous bytes.
    std::vector<SplitEvent> events = Idle(at);
    if (bytes.empty()) {
        return events;
    }
    if (!uploadOpen_) {
        uploadOpen_ = true;
        uploadStart_ = at;
    }
    if (!frameOpen_) {
        frameOpen_ = true;
        frameStart_ = at;
    }
    // frame_ stays within kMaxFrameBytes, so the subtraction cannot wrap. With 4090 bytes held and
    // 10 arriving, 6 are kept and 4 counted as dropped.
    const std::size_t kept = std::min(bytes.size(), kMaxFrameBytes - frame_.size());
    frame_.append(bytes.substr(0, kept));
    dropped_ += bytes.size() - kept;
    // Less than a frame pause late, the reader's stamps still keep two frames apart.
    if (readerLate > framePause_) {
        frameLate_ = std::max(frameLate_, readerLate);
    }
    lastByte_ = at;
    return events;
}

std::vector<SplitEvent> FrameSplitter::Idle(Micros now) {
    std::vector<SplitEvent> events;
    const Micros silence = now - lastByte_;
    if (frameOpen_ && silence >= framePause_) {
        CloseFrame(events);
    }
    if (uploadOpen_ && silence > uploadPause_) {
        // Does nothing if the frame closed just above. With an upload pause shorter than the frame
        // pause, it puts the last frame into the upload before that closes.
        CloseFrame(events);
        CloseUpload(events);
    }
    return events;
}

std::vector<SplitEvent> FrameSplitter::Finish() {
    std::vector<SplitEvent> events;
    CloseFrame(events);
    CloseUpload(events);
    return events;
}

std::optional<Micros> FrameSplitter::NextDeadline() const {
    if (frameOpen_) {
        return lastByte_ + framePause_;
    }
    if (uploadOpen_) {
        // The upload pause is a strict bound: wake just after it.
        return lastByte_ + uploadPause_ + Micros{1};
    }
    return std::nullopt;
}

void FrameSplitter::CloseFrame(std::vector<SplitEvent>& events) {
    if (!frameOpen_) {
        return;
    }
    frameOpen_ = false;
    frames_.push_back(frame_);
    // Taken after the push, so numbers start at 1, and start again once CloseUpload has emptied
    // the list.
    const int index = static_cast<int>(frames_.size());
    if (dropped_ > 0) {
        overlong_.push_back(index);
    }
    if (frameLate_ > Micros{0}) {
        late_.push_back({index, frameLate_});
    }
    events.emplace_back(FrameDone{index, std::move(frame_), frameStart_ - uploadStart_,
                                  std::exchange(dropped_, 0),
                                  std::exchange(frameLate_, Micros{0})});
    // A moved-from string has unspecified contents, and the next frame must start empty.
    frame_.clear();
}

void FrameSplitter::CloseUpload(std::vector<SplitEvent>& events) {
    if (!uploadOpen_) {
        return;
    }
    uploadOpen_ = false;
    events.emplace_back(UploadDone{std::move(frames_), std::move(overlong_), std::move(late_)});
    frames_.clear();
    overlong_.clear();
    late_.clear();
}

}  // namespace signsim
