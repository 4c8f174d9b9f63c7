// End to end: the loader's window uploads its editor's text into the sign simulator's
// pseudo-terminal, and the simulator must decode exactly that text.
#include <gtest/gtest.h>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Arrivals.h"
#include "InputLine.h"
#include "MainWindow.h"
#include "PortOverride.h"
#include "Receiver.h"

namespace {

constexpr int kGiveUpMs = 90'000;

// Latin, Cyrillic, punctuation from the upper half and a line break: 22 bytes.
const std::string kText = "Hello, \xCC\xE8\xF0! \xAB\x93\x85\x94\xBB\r\n\xB9 5";

struct EndToEndCase {
    stream::Edition edition;
    std::vector<std::string> header;
    std::optional<std::int32_t> speed;
    int frames;
};

std::vector<std::string> ExpectedFrames(const EndToEndCase& c) {
    std::vector<std::string> frames = c.header;
    for (const char byte : kText) {
        frames.emplace_back(1, byte);
    }
    frames.resize(static_cast<std::size_t>(c.frames), " ");
    return frames;
}

class LoaderToSign : public ::testing::TestWithParam<EndToEndCase> {
protected:
    void SetUp() override {
        line_ = signsim::InputLine::CreatePseudoTerminal();
        com1_.emplace(1, line_->Path());
        // The simulator's own pauses: a tick late by a second would end the upload early.
        receiver_ = std::make_unique<signsim::Receiver>(
            line_->Fd(), GetParam().edition, signsim::kDefaultFramePause,
            signsim::kDefaultUploadPause,
            signsim::ReceiverEvents{
                .frame =
                    [this](const signsim::FrameDone& frame) {
                        std::lock_guard lock(mutex_);
                        frames_.push_back(frame.bytes);
                    },
                .upload =
                    [this](int, const signsim::DecodedUpload&) {
                        std::lock_guard lock(mutex_);
                        ++uploads_;
                    },
                .ended = nullptr,
                .quiet = nullptr,
                .finishing = nullptr,
            });
        reader_ = std::thread([this] { receiver_->Run(); });
    }

    void TearDown() override {
        receiver_->Stop();
        reader_.join();
    }

    int Uploads() {
        std::lock_guard lock(mutex_);
        return uploads_;
    }

    std::vector<std::string> Frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

    std::unique_ptr<signsim::InputLine> line_;
    std::optional<PortOverride> com1_;
    std::unique_ptr<signsim::Receiver> receiver_;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::string> frames_;
    int uploads_ = 0;
};

TEST_P(LoaderToSign, TheSignDecodesExactlyTheEditorsText) {
    MainWindow form(GetParam().edition);
    form.editor->SetText(kText);
    if (form.speedEdit != nullptr) {
        form.speedEdit->SetText("4");
    }
    form.Handle()->show();

    QTest::mouseClick(form.loadButton->Handle(), Qt::LeftButton);
    ASSERT_TRUE(form.uploadTimer->Enabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Uploads() > 0; }, kGiveUpMs));
    ASSERT_EQ(Uploads(), 1);

    // The simulator reports frames that a late pseudo-terminal delivered together as one merged
    // frame. The silences seen on this side cannot tell a late delivery from frames sent in one
    // tick (that each frame has a tick of its own is the upload test's concern): such a frame is
    // taken apart when it is exactly the next expected frames.
    const signsim::DecodedUpload upload = signsim::DecodeUpload(
        GetParam().edition, FramesAsSent(Frames(), ExpectedFrames(GetParam())));
    EXPECT_EQ(upload.text, kText);
    EXPECT_EQ(upload.length, std::optional<std::int64_t>(kText.size()));
    EXPECT_EQ(upload.speed, GetParam().speed);
    EXPECT_EQ(upload.frames, GetParam().frames);
    EXPECT_EQ(upload.anomalies, std::vector<std::string>{});
}

// Both header layouts; edition C sends the same stream as D.
INSTANTIATE_TEST_SUITE_P(
    Editions, LoaderToSign,
    ::testing::Values(EndToEndCase{stream::Edition::S, {"22", "0", "4"}, 4, 512},
                      EndToEndCase{stream::Edition::D, {"0", "0", "2", "2"}, std::nullopt, 513}));

}  // namespace
