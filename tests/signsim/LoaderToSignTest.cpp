// End to end: the loader's window uploads its editor's text into the sign simulator's
// pseudo-terminal, and the simulator must decode exactly that text.
#include <gtest/gtest.h>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "InputLine.h"
#include "Receiver.h"
#include "Unit3.h"

namespace {

using namespace std::chrono_literals;

constexpr int kGiveUpMs = 90'000;

struct EndToEndCase {
    Edition edition;
    std::optional<std::int32_t> speed;
    int frames;
};

class LoaderToSign : public ::testing::TestWithParam<EndToEndCase> {
protected:
    void SetUp() override {
        line_ = signsim::InputLine::CreatePseudoTerminal();
        if (const char* old = std::getenv("QUILLON_COM1")) {
            oldCom1_ = old;
        }
        ::setenv("QUILLON_COM1", line_->Path().c_str(), 1);
        receiver_ = std::make_unique<signsim::Receiver>(
            line_->Fd(), GetParam().edition, 10ms, 300ms,
            signsim::ReceiverEvents{
                .frame = nullptr,
                .upload =
                    [this](int, const signsim::DecodedUpload& upload) {
                        std::lock_guard lock(mutex_);
                        decoded_ = upload;
                    },
                .ended = nullptr,
            });
        reader_ = std::thread([this] { receiver_->Run(); });
    }

    void TearDown() override {
        receiver_->Stop();
        reader_.join();
        // Back to where COM1 led before: never to the machine's own port.
        ::setenv("QUILLON_COM1", oldCom1_.c_str(), 1);
    }

    std::optional<signsim::DecodedUpload> Decoded() {
        std::lock_guard lock(mutex_);
        return decoded_;
    }

    std::string oldCom1_ = "/nonexistent/quillon-test-com1";
    std::unique_ptr<signsim::InputLine> line_;
    std::unique_ptr<signsim::Receiver> receiver_;
    std::thread reader_;
    std::mutex mutex_;
    std::optional<signsim::DecodedUpload> decoded_;
};

TEST_P(LoaderToSign, TheSignDecodesExactlyTheEditorsText) {
    TForm1 form(GetParam().edition);
    // Latin, Cyrillic, punctuation from the upper half and a line break.
    const std::string text = "Hello, \xCC\xE8\xF0! \xAB\x93\x85\x94\xBB\r\n\xB9 5";
    form.Memo1->SetText(text);
    if (form.Edit2 != nullptr) {
        form.Edit2->SetText("4");
    }
    form.show();

    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    ASSERT_TRUE(form.Timer2->Enabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Decoded().has_value(); }, kGiveUpMs));

    const signsim::DecodedUpload upload = *Decoded();
    EXPECT_EQ(upload.text, text);
    EXPECT_EQ(upload.length, std::optional<std::int64_t>(text.size()));
    EXPECT_EQ(upload.speed, GetParam().speed);
    EXPECT_EQ(upload.frames, GetParam().frames);
    EXPECT_EQ(upload.anomalies, std::vector<std::string>{});
}

// Both header layouts; edition C sends the same stream as D.
INSTANTIATE_TEST_SUITE_P(Editions, LoaderToSign,
                         ::testing::Values(EndToEndCase{Edition::S, 4, 512},
                                           EndToEndCase{Edition::D, std::nullopt, 513}));

}  // namespace
