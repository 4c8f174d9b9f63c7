/*
 * Holds at most one waiting text between the thread that puts and the thread that takes. Put, Stop
 * and Fail change the state under the mutex and then wake Next. A text is used up when Next hands
 * it out, while a stop or a failure stays set for every later call.
 */
#include "TextMailbox.h"

#include <utility>

#include "PayloadCheck.h"
#include "Sha256.h"

namespace agent {

IncomingText Receive(std::string payload) {
    IncomingText text;
    // Hashed before the payload can be moved away below; a refused text needs its hash too, for
    // the status.
    text.sha256 = Sha256Hex(payload);
    text.refusal = PayloadRefusal(payload);
    if (!text.refusal) {
        text.payload = std::move(payload);
    }
    return text;
}

void TextMailbox::Put(IncomingText text) {
    {
        const std::lock_guard lock(mutex_);
        if (waiting_) {
            ++skipped_;
            if (skippedSha256_.size() < kNamedSkips) {
                skippedSha256_.push_back(std::move(waiting_->sha256));
            }
        }
        waiting_ = std::move(text);
    }
    changed_.notify_all();
}

void TextMailbox::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

void TextMailbox::Fail(std::string message) {
    {
        const std::lock_guard lock(mutex_);
        // The first failure is the one kept.
        if (!failure_) {
            failure_ = std::move(message);
        }
    }
    changed_.notify_all();
}

TextMailbox::Turn TextMailbox::Next(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    // Checked before sleeping and after each wake-up, so a change made before the wait is not
    // missed.
    const auto ready = [&] { return stopped_ || failure_ || waiting_; };
    if (deadline) {
        changed_.wait_until(lock, *deadline, ready);
    } else {
        changed_.wait(lock, ready);
    }
    Turn turn;
    if (stopped_) {
        turn.kind = Turn::Kind::Stopped;
    } else if (failure_) {
        turn.kind = Turn::Kind::Failed;
        turn.failure = *failure_;
    } else if (waiting_) {
        turn.kind = Turn::Kind::Text;
        turn.text = std::move(*waiting_);
        waiting_.reset();
        // Count and hashes start again from nothing, so each skipped text is told of once.
        turn.skipped = std::exchange(skipped_, 0);
        turn.skippedSha256 = std::exchange(skippedSha256_, {});
    }
    return turn;
}

}  // namespace agent
