// The reading side on a real pseudo-terminal: a test writer plays the loader, with pauses
// between frames, and the receiver must cut and decode exactly what was written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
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
                                           .quiet = nullptr,
                                           .finishing = nullptr,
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

// How Run() ends on a line that is not a pseudo-terminal: what it returns and says.
struct Ending {
    ReceiverEnd end;
    std::string why;
};

Ending RunOn(int fd) {
    std::string why;
    Receiver receiver(fd, stream::Edition::D, 10ms, 300ms,
                      ReceiverEvents{.frame = nullptr,
                                     .upload = nullptr,
                                     .ended = [&why](const std::string& text) { why = text; },
                                     .quiet = nullptr,
                                     .finishing = nullptr});
    const ReceiverEnd end = receiver.Run();
    return {end, why};
}

TEST(ReceiverEnding, EndOfFileIsAHangUp) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(write(ends[1], "1", 1), 1);
    close(ends[1]);
    const Ending ending = RunOn(ends[0]);
    close(ends[0]);
    EXPECT_EQ(ending.end, ReceiverEnd::HungUp);
    EXPECT_EQ(ending.why, "the line hung up");
}

TEST(ReceiverEnding, AReadErrorOtherThanAHangUpIsAFailure) {
    // An epoll descriptor polls readable once what it watches is, but cannot be read.
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(write(ends[1], "1", 1), 1);
    const int watcher = epoll_create1(EPOLL_CLOEXEC);
    ASSERT_GE(watcher, 0);
    epoll_event watched{};
    watched.events = EPOLLIN;
    ASSERT_EQ(epoll_ctl(watcher, EPOLL_CTL_ADD, ends[0], &watched), 0);
    const Ending ending = RunOn(watcher);
    close(watcher);
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(ending.end, ReceiverEnd::Failed);
    EXPECT_EQ(ending.why, "read: Invalid argument");
}

// Whether a pseudo-terminal is in exclusive mode: a user other than root cannot open it then,
// root reads the mode.
bool Exclusive(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return errno == EBUSY;
    }
    int exclusive = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    close(fd);
    return exclusive != 0;
}

TEST(InputLineExclusive, IsDroppedOnceNoWriterHoldsTheLine) {
    const std::unique_ptr<InputLine> line = InputLine::CreatePseudoTerminal();
    // A writer as the serial component opens a port: locked, then exclusive.
    const int writer = open(line->Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(ioctl(writer, TIOCEXCL), 0);

    line->ReleaseExclusiveIfUnheld();
    int exclusive = 0;
    ASSERT_EQ(ioctl(writer, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1) << "dropped while a writer holds the line";

    // The writer dies without putting the mode back; its lock goes with its descriptor.
    close(writer);
    EXPECT_TRUE(Exclusive(line->Path()));
    line->ReleaseExclusiveIfUnheld();
    EXPECT_FALSE(Exclusive(line->Path()));
}

}  // namespace
}  // namespace signsim
