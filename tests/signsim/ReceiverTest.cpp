// The reading side on a real pseudo-terminal: a test writer plays the loader, with pauses
// between frames, and the receiver must cut and decode exactly what was written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "InputLine.h"
#include "Receiver.h"

namespace signsim {
namespace {

using namespace std::chrono_literals;

// Far longer than the 10 ms frame pause, so that a busy machine still keeps frames apart.
constexpr auto kGap = 40ms;
// Only a guard against a hanging test.
constexpr auto kGiveUp = 20s;

class ReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        line_ = InputLine::CreatePseudoTerminal();
        receiver_ =
            std::make_unique<Receiver>(line_->Fd(), stream::Edition::S, 10ms, 300ms,
                                       ReceiverEvents{
                                           .frame =
                                               [this](const FrameDone& frame) {
                                                   std::lock_guard lock(mutex_);
                                                   frames_.push_back(frame);
                                               },
                                           .upload =
                                               [this](int number, const DecodedUpload& upload) {
                                                   std::lock_guard lock(mutex_);
                                                   numbers_.push_back(number);
                                                   uploads_.push_back(upload);
                                                   changed_.notify_all();
                                               },
                                           .ended =
                                               [this](const std::string& why) {
                                                   std::lock_guard lock(mutex_);
                                                   ended_ = why;
                                               },
                                       });
        thread_ = std::thread([this] { receiver_->Run(); });
    }

    void TearDown() override {
        receiver_->Stop();
        thread_.join();
    }

    // Opens the loader's side, writes each frame in one write with a pause after it, closes.
    void Send(const std::vector<std::string>& frames) {
        const int fd = open(line_->Path().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << line_->Path();
        for (const std::string& frame : frames) {
            ASSERT_EQ(write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
            std::this_thread::sleep_for(kGap);
        }
        close(fd);
    }

    bool WaitForUploads(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kGiveUp, [&] { return uploads_.size() >= count; });
    }

    std::unique_ptr<InputLine> line_;
    std::unique_ptr<Receiver> receiver_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<FrameDone> frames_;
    std::vector<int> numbers_;
    std::vector<DecodedUpload> uploads_;
    std::string ended_;
};

TEST_F(ReceiverTest, DecodesFramesWrittenWithPauses) {
    // Edition S, length 4, speed -2, then "AЖ", CR, LF and two blanks: cut short after frame 9.
    const std::vector<std::string> sent = {"4", "0", "-2", "A", "\xC6", "\r", "\n", " ", " "};
    Send(sent);
    ASSERT_TRUE(WaitForUploads(1));

    std::lock_guard lock(mutex_);
    ASSERT_EQ(frames_.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(frames_[i].index, static_cast<int>(i) + 1);
        EXPECT_EQ(frames_[i].bytes, sent[i]) << "frame " << i + 1;
        if (i > 0) {
            EXPECT_GT(frames_[i].sinceUpload, frames_[i - 1].sinceUpload);
        }
    }
    EXPECT_EQ(frames_[0].sinceUpload, Micros{0});
    EXPECT_EQ(numbers_, std::vector<int>{1});
    EXPECT_EQ(uploads_[0].length, 4);
    EXPECT_EQ(uploads_[0].speed, -2);
    EXPECT_EQ(uploads_[0].text, "A\xC6\r\n");
    EXPECT_EQ(uploads_[0].frames, 9);
    EXPECT_EQ(uploads_[0].anomalies, std::vector<std::string>{"too few frames: 9 of 512"});
}

TEST_F(ReceiverTest, FramesWithoutPauseMergeAndAReopenedLineIsNoHangUp) {
    // Two frames in one write are one frame on the line.
    Send({"2", "0", "3", "AB"});
    ASSERT_TRUE(WaitForUploads(1));
    // The writer closed its side; the next upload arrives all the same.
    Send({"1", "0", "6", "Z"});
    ASSERT_TRUE(WaitForUploads(2));

    std::lock_guard lock(mutex_);
    EXPECT_EQ(numbers_, (std::vector<int>{1, 2}));
    EXPECT_EQ(uploads_[0].length, 2);
    EXPECT_EQ(uploads_[0].speed, 3);
    EXPECT_EQ(uploads_[0].text, "AB");
    EXPECT_EQ(uploads_[0].anomalies,
              (std::vector<std::string>{"frame 4 holds 2 bytes: frames merged",
                                        "too few frames: 4 of 512"}));
    EXPECT_EQ(uploads_[1].length, 1);
    EXPECT_EQ(uploads_[1].speed, 6);
    EXPECT_EQ(uploads_[1].text, "Z");
    EXPECT_EQ(uploads_[1].anomalies, std::vector<std::string>{"too few frames: 4 of 512"});
    EXPECT_EQ(ended_, "");
}

}  // namespace
}  // namespace signsim
