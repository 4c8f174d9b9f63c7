/*
 * Drives one sign from the mailbox: Run takes a turn, reports a refused text or hands a good one
 * to Upload, pauses, and after a failure keeps the text with the time to try it again. That time
 * is the deadline of the next wait on the mailbox, so a newer text and the retry meet in one place
 * and the newer text wins. Upload sets signText_ once a text has gone out whole; Offline may read
 * it from another thread, which is why both hold the mutex.
 */
#include "SignKeeper.h"

#include <chrono>
#include <utility>

#include "ApplicationTexts.h"
#include "FrameSequence.h"
#include "InputText.h"
#include "Upload.h"

namespace agent {

namespace {

using namespace std::chrono_literals;

constexpr auto kFirstRetry = 1s;
constexpr auto kLongestRetry = 60s;
// The line's silence between two uploads, so that the sign takes them as two: a sign (and
// signsim, after 1 s) ends an upload at a silence.
constexpr auto kPauseBetweenUploads = 2s;

std::string Joined(const std::string& first, const std::string& second) {
    // The separator goes between two parts that both hold something, so an empty note leaves no
    // stray "; " in the message.
    if (first.empty() || second.empty()) {
        return first + second;
    }
    return first + "; " + second;
}

}  // namespace

std::string SkippedNote(std::size_t skipped, const std::vector<std::string>& sha256) {
    if (skipped == 0) {
        return {};
    }
    std::string note = "skipped " + std::to_string(skipped) + " older text" +
                       (skipped == 1 ? "" : "s") + " that came during the last upload: ";
    for (std::size_t i = 0; i < sha256.size(); ++i) {
        note += (i > 0 ? ", " : "") + sha256[i];
    }
    // The list may be shorter than the count, since the mailbox names just the first few: 10
    // skipped with 8 hashes ends in " and 2 more".
    if (sha256.size() < skipped) {
        note += " and " + std::to_string(skipped - sha256.size()) + " more";
    }
    return note;
}

// The sign's options are copied, but the mailbox and the stop signals are held by reference and
// must outlive the keeper.
SignKeeper::SignKeeper(const sendtool::SignOptions& sign, TextMailbox& mailbox,
                       const sendtool::StopSignals& stop,
                       std::function<void(const Status&)> report,
                       std::function<void(const std::string&)> log)
    : sign_(sign), mailbox_(mailbox), stop_(stop), report_(std::move(report)),
      log_(std::move(log)) {
    port_.SetPortNum(sign_.portNum);
    port_.SetDevicePath(sign_.devicePath);
}

Status SignKeeper::Offline(const std::string& message) const {
    const std::lock_guard lock(mutex_);
    return Status{State::Offline, signText_, std::nullopt, message,
                  std::chrono::system_clock::now()};
}

void SignKeeper::Report(State state, const std::optional<std::string>& sha256,
                        std::optional<int> frames, const std::string& message) {
    report_(Status{state, sha256, frames, message, std::chrono::system_clock::now()});
}

SignKeeper::End SignKeeper::Run() {
    Report(State::Online, std::nullopt, std::nullopt, "");
    Backoff retry(kFirstRetry, kLongestRetry);
    std::optional<IncomingText> failed;  // the text to try again
    std::optional<std::chrono::steady_clock::time_point> retryAt;
    for (;;) {
        TextMailbox::Turn turn = mailbox_.Next(retryAt);
        IncomingText text;
        std::string skipped;
        switch (turn.kind) {
            case TextMailbox::Turn::Kind::Stopped:
                port_.WaitClosed();
                return End::Stopped;
            case TextMailbox::Turn::Kind::Failed:
                port_.WaitClosed();
                return End::Failed;
            case TextMailbox::Turn::Kind::TimedOut:
                // Next times out only when it was given a deadline, and retryAt is set and cleared
                // together with failed, so there is a text here to take.
                text = *failed;
                break;
            case TextMailbox::Turn::Kind::Text:
                text = std::move(turn.text);
                skipped = SkippedNote(turn.skipped, turn.skippedSha256);
                break;
        }
        // A newer text, or the retry: either way nothing is left to retry until it fails.
        failed.reset();
        retryAt.reset();
        if (text.refusal) {
            Report(State::Error, text.sha256, std::nullopt,
                   Joined("refused, nothing sent: " + *text.refusal, skipped));
            log_("text " + text.sha256 + " refused: " + *text.refusal);
            // Nothing went to the sign, so there is no pause before the next turn. The older text
            // that was waiting for its retry is already dropped above.
            retry.Reset();
            continue;
        }
        const Outcome outcome = Upload(text, skipped);
        // The line is silent for a while, so that the sign takes the next upload as another one;
        // texts that come meanwhile wait in the mailbox, the newest going next.
        if (outcome == Outcome::Stopped ||
            !stop_.SleepUntil(std::chrono::steady_clock::now() + kPauseBetweenUploads)) {
            port_.WaitClosed();
            return End::Stopped;
        }
        switch (outcome) {
            // A stop has returned before the switch; the case is here so that every outcome is
            // named.
            case Outcome::Stopped:
                break;
            case Outcome::Sent:
                retry.Reset();
                break;
            case Outcome::Failed: {
                // The wait grows with failures in a row, whichever text they concern: if one text
                // fails and then a newer one does, the newer waits 2 s, not 1 s.
                const auto wait = retry.Next();
                log_("next try of text " + text.sha256 + " in " +
                     std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
                     " s, unless a newer text comes");
                // Counted from after the pause, so the first retry comes about 3 s after the
                // failed upload ended: 2 s of pause and 1 s of wait.
                retryAt = std::chrono::steady_clock::now() + wait;
                failed = std::move(text);
                break;
            }
        }
    }
}

SignKeeper::Outcome SignKeeper::Upload(const IncomingText& text, const std::string& skippedNote) {
    const std::string signText = sendtool::SignText(text.payload, true);
    stream::FrameSequence frames;
    // The frames are prepared before the first report because that status already gives their
    // number.
    frames.Prepare(sign_.edition, signText, sign_.speed);
    const int total = frames.FrameTotal();
    Report(State::Uploading, text.sha256, total, skippedNote);
    log_("uploading text " + text.sha256 + " (" + std::to_string(text.payload.size()) +
         " bytes)");
    sendtool::ProgressLine noProgress(frames, -1, false);
    try {
        // A stop comes back as a value and a failure as an exception. A stop gets no status here:
        // the agent's last one is "offline", sent after Run has returned.
        if (sendtool::SendUpload(port_, frames, stop_, noProgress) ==
            sendtool::UploadEnd::Stopped) {
            log_("upload of text " + text.sha256 + " stopped");
            return Outcome::Stopped;
        }
    } catch (const Exception& e) {
        const std::string message = ErrorDisplayText(e.Message());
        Report(State::Error, text.sha256, total, message);
        log_("upload of text " + text.sha256 + " failed: " + message);
        return Outcome::Failed;
    }
    {
        const std::lock_guard lock(mutex_);
        // Set only after a whole upload: a failed or stopped one leaves the hash of the text
        // before it.
        signText_ = text.sha256;
    }
    const std::optional<std::string> cut = sendtool::CutWarning(signText.size());
    Report(State::Ok, text.sha256, total, cut.value_or(""));
    log_("uploaded text " + text.sha256);
    return Outcome::Sent;
}

}  // namespace agent
