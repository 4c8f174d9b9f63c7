#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AboutBox.h"
#include "Arrivals.h"
#include "MainWindow.h"
#include "ModalBoxes.h"
#include "PortOverride.h"
#include "PtyOnPort.h"
#include "SignPreviewWindow.h"

namespace {

using stream::Edition;

using namespace std::chrono_literals;

// The sign's line is silent for about 25 ms between two frames and never for 10 ms inside one.
constexpr auto kFrameGap = 10ms;
// Far beyond the 15.4 s of an upload; only keeps a broken test from hanging.
constexpr int kUploadGiveUpMs = 90'000;

// "Привет" and a line break, as the sign receives them in Windows-1251.
const std::string kText = "\xCF\xF0\xE8\xE2\xE5\xF2\r\n";
constexpr int kTextLength = 8;

// The frames as the sign saw them: the arrivals cut at every silence of kFrameGap. When the
// pseudo-terminal delivers late, the silences seen here say nothing about when the frames were
// written, so frames that arrive together are taken apart (FramesAsSent). The component keeps
// a longer silence than kFrameGap between any two frames it writes; when they were sent is
// checked against the ticks instead: FirstFrameBeforeItsTick.
std::vector<std::string> ReceivedFrames(const std::vector<Arrival>& arrivals,
                                        const std::vector<std::string>& expected) {
    return FramesAsSent(BytesOf(Bursts(arrivals, kFrameGap)), expected);
}

// The number (from 1) of the first frame that the sign began to read before the tick that
// should send it had started, or 0 if none did. However late the machine delivers, a frame's
// bytes are never read before its tick: a frame sent a tick early shows here even under load.
std::size_t FirstFrameBeforeItsTick(
    const std::vector<Arrival>& arrivals, const std::vector<std::string>& expected,
    const std::vector<std::chrono::steady_clock::time_point>& ticks) {
    std::size_t frame = 0;
    std::size_t taken = 0;  // bytes of that frame read so far
    for (const Arrival& arrival : arrivals) {
        for (std::size_t i = 0; i < arrival.bytes.size() && frame < expected.size(); ++i) {
            if (taken == 0 && (frame >= ticks.size() || arrival.at < ticks[frame])) {
                return frame + 1;
            }
            if (++taken == expected[frame].size()) {
                ++frame;
                taken = 0;
            }
        }
    }
    return 0;
}

std::vector<std::string> ExpectedFrames(std::vector<std::string> header, int total) {
    std::vector<std::string> frames = std::move(header);
    for (char c : kText) {
        frames.emplace_back(1, c);
    }
    frames.resize(static_cast<std::size_t>(total), " ");
    return frames;
}

struct UploadCase {
    Edition edition;
    std::vector<std::string> header;
    int frameTotal;
    const char* prefix;
};

class UploadFixture {
protected:
    void StartWindow(Edition edition) {
        form_ = std::make_unique<MainWindow>(edition);
        form_->editor->SetText(kText);
        form_->Handle()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Handle()));
    }

    bool ButtonsShown() const {
        const MainWindow& f = *form_;
        return f.loadButton->Visible() && f.saveButton->Visible() && f.openButton->Visible() &&
               f.cutTextButton->Visible() && f.exitButton->Visible();
    }

    bool ButtonsHidden() const {
        const MainWindow& f = *form_;
        return !f.loadButton->Visible() && !f.saveButton->Visible() && !f.openButton->Visible() &&
               !f.cutTextButton->Visible() && !f.exitButton->Visible();
    }

    void ExpectIdle() const {
        EXPECT_TRUE(ButtonsShown());
        EXPECT_TRUE(form_->aboutButton->Visible());
        EXPECT_FALSE(form_->uploadTimer->Enabled());
        EXPECT_FALSE(form_->port->Active());
    }

    // Waits, with the window's loop running, until the sign has received at least count bytes.
    std::vector<Arrival> WaitForSent(std::size_t count) { return WaitForSent(pty_, count); }
    static std::vector<Arrival> WaitForSent(Pty& sign, std::size_t count) {
        (void)QTest::qWaitFor([&] { return Joined(sign.WaitForBytes(0)).size() >= count; },
                              kUploadGiveUpMs);
        return sign.WaitForBytes(0);
    }

    void PressLoadText() { QTest::mouseClick(form_->loadButton->Handle(), Qt::LeftButton); }

    bool WaitForUploadEnd() {
        return QTest::qWaitFor([this] { return !form_->uploadTimer->Enabled(); }, kUploadGiveUpMs);
    }

    PtyOnPort pty_{1};
    std::unique_ptr<MainWindow> form_;
};

class FullUpload : public UploadFixture, public ::testing::TestWithParam<UploadCase> {};

TEST_P(FullUpload, SendsEveryFrameOnItsOwnTickAndGivesTheWindowBack) {
    const UploadCase& c = GetParam();
    StartWindow(c.edition);
    if (form_->speedEdit != nullptr) {
        form_->speedEdit->SetText("3");
    }
    // What the window shows after each tick, recorded by the tick itself.
    std::vector<std::string> progress;
    std::vector<std::string> echoed;
    std::vector<std::chrono::steady_clock::time_point> tickStarts;
    const TNotifyEvent tick = form_->uploadTimer->OnTimer;
    form_->uploadTimer->OnTimer = [&] {
        tickStarts.push_back(std::chrono::steady_clock::now());
        tick();
        progress.push_back(form_->progressLabel->Caption());
        if (form_->frameLabel != nullptr) {
            echoed.push_back(form_->frameLabel->Caption());
        }
    };
    pty_.StartReading();

    PressLoadText();
    EXPECT_TRUE(ButtonsHidden());
    EXPECT_TRUE(form_->aboutButton->Visible());
    EXPECT_TRUE(form_->uploadTimer->Enabled());
    EXPECT_EQ(form_->uploadTimer->Interval(), 30);
    // Editing the text during the upload changes nothing that is sent.
    form_->editor->SetText("changed");

    ASSERT_TRUE(WaitForUploadEnd());
    const std::vector<std::string> expected = ExpectedFrames(c.header, c.frameTotal);
    std::size_t bytes = 0;
    for (const std::string& frame : expected) {
        bytes += frame.size();
    }
    const std::vector<Arrival> arrivals = WaitForSent(bytes);
    EXPECT_EQ(ReceivedFrames(arrivals, expected), expected);
    EXPECT_EQ(FirstFrameBeforeItsTick(arrivals, expected, tickStarts), 0u);

    ASSERT_EQ(progress.size(), static_cast<std::size_t>(c.frameTotal));
    const std::string prefix = c.prefix;
    EXPECT_EQ(progress[0], prefix + "0 %");
    EXPECT_EQ(progress[3], prefix + "0 %");
    EXPECT_EQ(progress[4], prefix + "1 %");
    EXPECT_EQ(progress[36], prefix + "7 %");
    EXPECT_EQ(progress[498], prefix + "99 %");
    EXPECT_EQ(progress[499], prefix + "100 %");
    EXPECT_EQ(progress.back(), " ");  // the last tick blanks it
    EXPECT_EQ(form_->progressLabel->Caption(), " ");
    ExpectIdle();

    if (c.edition == Edition::S) {
        ASSERT_EQ(echoed.size(), progress.size());
        EXPECT_EQ(echoed[0], "8");
        EXPECT_EQ(echoed[2], "3");
        EXPECT_EQ(echoed[3], "П");
        EXPECT_EQ(echoed.back(), " ");
        EXPECT_EQ(form_->firstCountLabel->Caption(), "8");
        EXPECT_EQ(form_->secondCountLabel->Caption(), "0");
        EXPECT_EQ(form_->speedValueLabel->Caption(), "3");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editions, FullUpload,
    ::testing::Values(UploadCase{Edition::S, {"8", "0", "3"}, 512, "Загружено "},
                      UploadCase{Edition::D, {"0", "0", "0", "8"}, 513, "Загружено "},
                      UploadCase{Edition::C, {"0", "0", "0", "8"}, 513, "Load "}));

class UploadStart : public UploadFixture, public ::testing::Test {
protected:
    // Presses "Load text", expecting an error box; returns its text.
    std::string PressLoadTextExpectingError() {
        const Watch seen = AnswerBoxLater(QMessageBox::Ok);
        PressLoadText();
        EXPECT_TRUE(seen->shown);
        return seen->text.toStdString();
    }

    // Nothing may reach the sign after a failed start.
    void ExpectNothingSent() {
        QTest::qWait(100);
        EXPECT_EQ(Joined(pty_.WaitForBytes(0)), "");
    }
};

TEST_F(UploadStart, ASpeedThatIsNoNumberChangesNothing) {
    StartWindow(Edition::D);
    pty_.StartReading();
    form_->speedEdit->SetText("fast");
    EXPECT_EQ(PressLoadTextExpectingError(), "'fast' is not a valid integer value.");
    ExpectIdle();
    ExpectNothingSent();
}

TEST_F(UploadStart, AComNumberThatIsNoNumberIsReportedAndTheWindowStaysUsable) {
    StartWindow(Edition::C);
    pty_.StartReading();
    form_->comEdit->SetText("COM1");
    EXPECT_EQ(PressLoadTextExpectingError(), "'COM1' is not a valid integer value.");
    ExpectIdle();
    ExpectNothingSent();

    // Mended, the same window uploads.
    form_->comEdit->SetText("1");
    PressLoadText();
    EXPECT_TRUE(form_->port->Active());
    const std::vector<Arrival> sent = Bursts(WaitForSent(1), kFrameGap);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().bytes, "0");
}

TEST_F(UploadStart, AMissingDeviceIsReportedWithItsPath) {
    StartWindow(Edition::S);
    PortOverride com2(2, "/nonexistent/quillon-sign");
    form_->comEdit->SetText("2");
    EXPECT_EQ(PressLoadTextExpectingError(),
              "Specified device not found (/nonexistent/quillon-sign).");
    ExpectIdle();
}

TEST_F(UploadStart, APortInUseIsReportedAsBusy) {
    StartWindow(Edition::D);
    SerialPort other;
    other.SetPortNum(1);
    other.Open();
    EXPECT_EQ(PressLoadTextExpectingError(), "Can't open specified device " + pty_.SlavePath() +
                                                 " (Error 16, Device or resource busy)");
    ExpectIdle();
}

class UploadRunning : public UploadFixture, public ::testing::Test {};

TEST_F(UploadRunning, ComTwoSendsEveryFrameToTheSecondPort) {
    StartWindow(Edition::C);
    PtyOnPort com2Sign(2);
    form_->comEdit->SetText("2");
    pty_.StartReading();
    com2Sign.StartReading();

    PressLoadText();
    ASSERT_TRUE(WaitForUploadEnd());
    const std::vector<std::string> expected = ExpectedFrames({"0", "0", "0", "8"}, 513);
    const std::vector<Arrival> arrivals = WaitForSent(com2Sign, expected.size());
    EXPECT_EQ(ReceivedFrames(arrivals, expected), expected);
    EXPECT_EQ(form_->progressLabel->Caption(), " ");
    ExpectIdle();
    EXPECT_EQ(Joined(pty_.WaitForBytes(0)), "");  // nothing went to COM1
}

TEST_F(UploadRunning, ADeviceThatFailsEndsTheUploadAtOnceAndIsReported) {
    StartWindow(Edition::D);
    int ticks = 0;
    const TNotifyEvent tick = form_->uploadTimer->OnTimer;
    form_->uploadTimer->OnTimer = [&] {
        ++ticks;
        tick();
    };
    pty_.StartReading();
    PressLoadText();
    WaitForSent(20);

    // What the window shows while the error is on the screen.
    bool idleBehindTheBox = false;
    std::string progressBehindTheBox;
    const Watch seen =
        AnswerLater([] { return ShownMessageBox(); },
                    [&](QWidget* box, Seen& record) {
                        record.text = static_cast<QMessageBox*>(box)->text();
                        idleBehindTheBox = ButtonsShown() && !form_->uploadTimer->Enabled() &&
                                           !form_->port->Active();
                        progressBehindTheBox = form_->progressLabel->Caption();
                        static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
                    },
                    std::chrono::milliseconds{kUploadGiveUpMs});
    pty_.CloseMaster();  // the sign's line hangs up

    ASSERT_TRUE(QTest::qWaitFor([&] { return seen->shown; }, kUploadGiveUpMs));
    EXPECT_EQ(seen->text.toStdString(),
              "Device failed: " + pty_.SlavePath() + " (Error 5, Input/output error)");
    EXPECT_TRUE(idleBehindTheBox);
    EXPECT_EQ(progressBehindTheBox, " ");
    // The upload ended early and stays ended.
    EXPECT_LT(ticks, 513);
    const int ticksAtTheError = ticks;
    QTest::qWait(100);
    EXPECT_EQ(ticks, ticksAtTheError);
    EXPECT_EQ(form_->progressLabel->Caption(), " ");
    ExpectIdle();
}

// Open stays in the menu during an upload. A big file goes into the editor between the ticks,
// and what is sent stays the text fixed when the upload started.
TEST_F(UploadRunning, ABigFileOpenedDuringItChangesNothingThatIsSent) {
    StartWindow(Edition::D);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    std::string text;
    while (text.size() < (4u << 20)) {
        text += std::string(78, 'b') + "\r\n";
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())),
                  static_cast<qint64>(text.size()));
    }
    pty_.StartReading();
    PressLoadText();
    WaitForSent(20);

    const Watch dialog = ChooseFileLater("openDialog", path);
    form_->openItem->Action()->trigger();
    ASSERT_TRUE(dialog->shown);
    EXPECT_TRUE(form_->uploadTimer->Enabled());

    ASSERT_TRUE(WaitForUploadEnd());
    const std::vector<std::string> expected = ExpectedFrames({"0", "0", "0", "8"}, 513);
    std::size_t bytes = 0;
    for (const std::string& frame : expected) {
        bytes += frame.size();
    }
    EXPECT_EQ(ReceivedFrames(WaitForSent(bytes), expected), expected);
    ExpectIdle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_->editor->Loading(); }, kUploadGiveUpMs));
    EXPECT_TRUE(form_->editor->Text() == text);
}

TEST_F(UploadRunning, ClosingTheWindowClosesThePort) {
    StartWindow(Edition::C);
    pty_.StartReading();
    PressLoadText();
    WaitForSent(5);
    form_.reset();

    SerialPort next;
    next.SetPortNum(1);
    EXPECT_NO_THROW(next.Open());
}

TEST_F(UploadRunning, TheSignPreviewRunsBesideItAndFollowsTheEditor) {
    StartWindow(Edition::D);
    form_->previewItem->OnClick();
    ASSERT_NE(form_->preview->Window(), nullptr);
    const SignPreviewWindow& preview = *form_->preview->Window();
    std::vector<std::chrono::steady_clock::time_point> tickStarts;
    std::vector<int> previewSteps;
    const TNotifyEvent tick = form_->uploadTimer->OnTimer;
    form_->uploadTimer->OnTimer = [&] {
        tickStarts.push_back(std::chrono::steady_clock::now());
        tick();
        previewSteps.push_back(preview.Offset());
    };
    pty_.StartReading();

    PressLoadText();
    ASSERT_TRUE(form_->uploadTimer->Enabled());
    // Typing during the upload reaches the preview, not the sign.
    form_->editor->Handle()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->editor->Handle(), "xyz");
    ASSERT_TRUE(WaitForUploadEnd());
    const std::vector<std::string> expected = ExpectedFrames({"0", "0", "0", "8"}, 513);
    const std::vector<Arrival> arrivals = WaitForSent(expected.size());
    EXPECT_EQ(ReceivedFrames(arrivals, expected), expected);
    EXPECT_EQ(FirstFrameBeforeItsTick(arrivals, expected, tickStarts), 0u);
    ExpectIdle();

    ASSERT_EQ(form_->preview->Window(), &preview);
    EXPECT_EQ(preview.ShownBytes(), kText + "xyz");
    // It ran all along: over 15 s, at one column per 50 ms.
    std::sort(previewSteps.begin(), previewSteps.end());
    previewSteps.erase(std::unique(previewSteps.begin(), previewSteps.end()), previewSteps.end());
    EXPECT_GT(previewSteps.size(), 50u);
}

// The About box, if it is the modal window shown.
AboutBox* ShownAboutBox() {
    QWidget* window = QApplication::activeModalWidget();
    auto* box = dynamic_cast<AboutBox*>(FindControl(window));
    return box != nullptr && window->isVisible() ? box : nullptr;
}

TEST(AboutBox, AnUploadGoesOnWhileItIsOpen) {
    PtyOnPort sign(1);
    sign.StartReading();
    MainWindow form(Edition::D);
    form.editor->SetText("AB");
    form.Handle()->show();
    form.loadButton->Handle()->click();
    ASSERT_TRUE(form.uploadTimer->Enabled());

    // About 300 ms of frames, each a single byte, must reach the sign behind the open box.
    constexpr std::size_t kFramesBehindTheBox = 10;
    std::size_t arrivedAtOpen = 0;
    bool opened = false;
    std::size_t arrivedWhileOpen = 0;
    const Watch seen = AnswerLater(
        [&]() -> QWidget* {
            AboutBox* box = ShownAboutBox();
            if (box == nullptr) {
                return nullptr;
            }
            const std::size_t arrived = Joined(sign.WaitForBytes(0)).size();
            if (!opened) {
                opened = true;
                arrivedAtOpen = arrived;
            }
            return arrived >= arrivedAtOpen + kFramesBehindTheBox ? box->Handle() : nullptr;
        },
        [&](QWidget* box, Seen&) {
            arrivedWhileOpen = Joined(sign.WaitForBytes(0)).size() - arrivedAtOpen;
            static_cast<AboutBox*>(FindControl(box))->okButton->Handle()->click();
        });

    form.aboutButton->Handle()->click();

    ASSERT_TRUE(seen->shown);
    EXPECT_GE(arrivedWhileOpen, kFramesBehindTheBox);
    EXPECT_TRUE(form.uploadTimer->Enabled());
    StopAnswering();
}

}  // namespace
