// The "Sign preview" window on the real main window: its dots against the simulator's for the
// same upload, its markers, its status line, its pace, and how it follows the editor.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Font.h"
#include "FrameSequence.h"
#include "Letters.h"
#include "MainWindow.h"
#include "Marquee.h"
#include "SignPreviewWindow.h"
#include "SignRenderer.h"
#include "Stream.h"
#include "UploadDecoder.h"

namespace {

using stream::Edition;

// Generous: only keeps a broken test from hanging.
constexpr int kWaitMs = 10'000;

class SignPreviewTest : public ::testing::Test {
protected:
    void Open(Edition edition) {
        form_ = std::make_unique<MainWindow>(edition);
        form_->editor->SetText("");
        form_->Handle()->show();
        QApplication::setActiveWindow(form_->Handle());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Handle()));
        form_->editor->Handle()->setFocus();
        QTest::keyClick(form_->editor->Handle(), Qt::Key_F2);
        ASSERT_NE(Preview(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Preview()));
    }

    SignPreviewWindow* Preview() const { return form_->preview->Window(); }

    void Paste(const char* utf8) {
        QApplication::clipboard()->setText(QString::fromUtf8(utf8));
        QTest::keyClick(form_->editor->Handle(), Qt::Key_V, Qt::ControlModifier);
    }

    // Waits until the preview shows the editor's text as it is now.
    bool Follows() const {
        return QTest::qWaitFor(
            [this] {
                const std::string text = form_->editor->Text();
                return Preview()->ShownBytes() ==
                       text.substr(0, static_cast<std::size_t>(stream::kCharacterFrames));
            },
            kWaitMs);
    }

    std::unique_ptr<MainWindow> form_;
};

// The text the simulator runs for the upload of the editor's text: the frames the loader
// sends, decoded as signsim decodes them.
signsim::DecodedUpload AsTheSignReceivesIt(Edition edition, const std::string& text) {
    stream::FrameSequence upload;
    upload.Prepare(edition, text, 1);
    std::vector<std::string> frames;
    for (int k = 1; k <= upload.FrameTotal(); ++k) {
        frames.push_back(upload.FrameFor(k));
    }
    return signsim::DecodeUpload(edition, frames);
}

// The dots lit in an image of the matrix: '#' lit, '.' unlit, '?' neither colour.
std::string DotsOf(const QImage& image, const signsim::SignLook& look) {
    std::string dots;
    for (int row = 0; row < signsim::kMatrixRows; ++row) {
        for (int column = 0; column < signsim::kMatrixColumns; ++column) {
            const QColor colour = image.pixelColor(signsim::DotCentre(row, column, look));
            dots.push_back(colour == look.lit ? '#' : colour == look.unlit ? '.' : '?');
        }
        dots.push_back('\n');
    }
    return dots;
}

struct TextCase {
    const char* name;
    enum { Typed, Pasted, Set } how;
    std::string text;           // UTF-8 when typed or pasted, Windows-1251 when set
    std::string shown;          // UTF-8: what the dots show
    std::vector<int> replaced;  // the bytes of `shown` that stand for another character
    bool cut;
    const char* status;
};

class PreviewOfText : public SignPreviewTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(PreviewOfText, ShowsWhatTheSimulatorShowsForTheSameUpload) {
    const TextCase& c = GetParam();
    Open(Edition::D);
    switch (c.how) {
        case TextCase::Typed:
            QTest::keyClicks(form_->editor->Handle(), QString::fromStdString(c.text));
            break;
        case TextCase::Pasted:
            Paste(c.text.c_str());
            break;
        case TextCase::Set:
            form_->editor->SetText(c.text);
            break;
    }
    ASSERT_TRUE(Follows());
    SignPreviewWindow& preview = *Preview();

    // What the sign receives.
    const signsim::DecodedUpload upload = AsTheSignReceivesIt(Edition::D, form_->editor->Text());
    EXPECT_TRUE(upload.anomalies.empty());
    EXPECT_EQ(codepage::ToUtf8(upload.text), c.shown);
    EXPECT_EQ(preview.ShownBytes(), upload.text);

    // The same dots at every step of the run, and as painted now.
    const signsim::Marquee sign(signsim::LoadFontFile(signsim::kDefaultFontPath), upload.text);
    const signsim::Marquee& shown = preview.CurrentMarquee();
    ASSERT_EQ(shown.Cycle(), sign.Cycle());
    int differing = 0;
    for (int offset = 0; offset < sign.Cycle(); ++offset) {
        for (int row = 0; row < signsim::kMatrixRows; ++row) {
            for (int column = 0; column < signsim::kMatrixColumns; ++column) {
                differing += shown.Lit(row, column, offset) != sign.Lit(row, column, offset);
            }
        }
    }
    EXPECT_EQ(differing, 0);
    const signsim::SignLook& look = PreviewDots::Look();
    const QImage painted = preview.Dots()->grab().toImage();
    EXPECT_EQ(DotsOf(painted, look),
              DotsOf(signsim::RenderMatrix(sign, preview.Offset(), look), look));

    std::vector<int> replaced;
    for (std::size_t i = 0; i < preview.Replaced().size(); ++i) {
        if (preview.Replaced()[i]) {
            replaced.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(preview.Cut(), c.cut);
    EXPECT_EQ(preview.StatusText().toStdString(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PreviewOfText,
    ::testing::Values(TextCase{"Ascii",
                               TextCase::Typed,
                               "Hello, sign!",
                               "Hello, sign!",
                               {},
                               false,
                               "12 of 509 characters  ·  0 replaced  ·  upload 15.39 s"},
                      TextCase{"Cyrillic",
                               TextCase::Pasted,
                               "Привет,\nмир",
                               "Привет,\r\nмир",
                               {},
                               false,
                               "12 of 509 characters  ·  0 replaced  ·  upload 15.39 s"},
                      // The code page's own dash, quotes and ellipsis; the rest fitted or "?".
                      TextCase{"Replaced",
                               TextCase::Pasted,
                               "Grüße — “café” … 😀",
                               "Grusse — “cafe” … ?",
                               {2, 3, 4, 13, 18},
                               false,
                               "19 of 509 characters  ·  4 replaced  ·  upload 15.39 s"},
                      // Only a file gives the editor more than the sign takes.
                      TextCase{
                          "PastTheSign",
                          TextCase::Set,
                          Letters(600),
                          Letters(509),
                          {},
                          true,
                          "600 of 509 characters: the last 91 are not shown  ·  0 replaced  ·  "
                          "upload 15.39 s"},
                      TextCase{"Empty",
                               TextCase::Set,
                               "",
                               "",
                               {},
                               false,
                               "0 of 509 characters  ·  0 replaced  ·  upload 15.39 s"}),
    [](const auto& row) { return std::string(row.param.name); });

// The columns of the marker strip, under the dots, painted in a colour: "x" where it is.
std::string StripOf(const QImage& painted, const QColor& colour) {
    const signsim::SignLook& look = PreviewDots::Look();
    const int y = signsim::MatrixImageSize(look).height() + 2;
    std::string strip;
    for (int x = 0; x < painted.width(); ++x) {
        strip.push_back(painted.pixelColor(x, y) == colour ? 'x' : '.');
    }
    return strip;
}

// The columns of the strip under the dots from `first` to `last`, as StripOf shows them.
std::string UnderColumns(int width, int first, int last) {
    const signsim::SignLook& look = PreviewDots::Look();
    std::string strip(static_cast<std::size_t>(width), '.');
    for (int x = look.border + first * look.pitch; x < look.border + (last + 1) * look.pitch; ++x) {
        strip[static_cast<std::size_t>(x)] = 'x';
    }
    return strip;
}

TEST_F(SignPreviewTest, MarksTheReplacedCharactersUnderTheDots) {
    Open(Edition::D);
    Paste("aéb");
    ASSERT_TRUE(Follows());
    ASSERT_EQ(Preview()->Replaced(), (std::vector<bool>{false, true, false}));
    // After 16 steps the first two characters fill the last 16 columns: é the last 8.
    Preview()->SetOffset(16);
    const QImage painted = Preview()->Dots()->grab().toImage();
    EXPECT_EQ(StripOf(painted, PreviewDots::ReplacedMarker()),
              UnderColumns(painted.width(), 40, 47));
    EXPECT_EQ(StripOf(painted, PreviewDots::CutMarker()), std::string(painted.width(), '.'));
}

TEST_F(SignPreviewTest, MarksWhereTheTextIsCut) {
    Open(Edition::D);
    form_->editor->SetText(Letters(600));
    ASSERT_TRUE(Follows());
    // The 509 characters end at column 20 after 509 * 8 + 48 - 20 steps.
    Preview()->SetOffset(509 * 8 + 28);
    const QImage painted = Preview()->Dots()->grab().toImage();
    const int x = PreviewDots::Look().border + 20 * PreviewDots::Look().pitch;
    std::string expected(static_cast<std::size_t>(painted.width()), '.');
    expected[static_cast<std::size_t>(x - 1)] = 'x';
    expected[static_cast<std::size_t>(x)] = 'x';
    EXPECT_EQ(StripOf(painted, PreviewDots::CutMarker()), expected);
}

TEST_F(SignPreviewTest, TypingUpdatesItAndTheTextStaysAsTyped) {
    Open(Edition::C);
    QTest::keyClicks(form_->editor->Handle(), "abc");
    ASSERT_TRUE(Follows());
    EXPECT_EQ(Preview()->ShownBytes(), "abc");
    QTest::keyClick(form_->editor->Handle(), Qt::Key_Backspace);
    ASSERT_TRUE(Follows());
    EXPECT_EQ(Preview()->ShownBytes(), "ab");
    EXPECT_EQ(Preview()->StatusText().toStdString(),
              "2 of 509 characters  ·  0 replaced  ·  upload 15.39 s");
    // A burst of keys: the preview ends on the last of them.
    QTest::keyClicks(form_->editor->Handle(), QString(200, u'x'));
    ASSERT_TRUE(Follows());
    EXPECT_EQ(Preview()->ShownBytes().size(), 202u);
    EXPECT_EQ(form_->editor->Text(), "ab" + std::string(200, 'x'));
}

TEST_F(SignPreviewTest, OpensBesideTheMainWindowWhichKeepsItsPlaceAndSize) {
    MainWindow reference(Edition::S);
    Open(Edition::S);
    const QRect main = form_->Handle()->frameGeometry();
    EXPECT_FALSE(Preview()->frameGeometry().intersects(main));
    EXPECT_EQ(Preview()->windowTitle(), QStringLiteral("Sign preview"));
    EXPECT_EQ(form_->Handle()->pos(), reference.Handle()->pos());
    EXPECT_EQ(form_->Client()->size(), reference.Client()->size());
    EXPECT_FALSE(Preview()->isModal());
    // Accessible: the dots say what they show, the status line is a label with its text.
    QTest::keyClicks(form_->editor->Handle(), "Hi");
    ASSERT_TRUE(Follows());
    EXPECT_FALSE(Preview()->Dots()->accessibleName().isEmpty());
    EXPECT_EQ(Preview()->Dots()->accessibleDescription(), QStringLiteral("The sign runs: Hi"));
}

TEST_F(SignPreviewTest, ClosingAndOpeningAgainStartsAfresh) {
    Open(Edition::D);
    QTest::keyClicks(form_->editor->Handle(), "abc");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Preview()->Offset() >= 3; }, kWaitMs));
    Preview()->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Preview() == nullptr; }, kWaitMs));

    form_->editor->SetText("xyz");
    form_->previewItem->OnClick();
    ASSERT_NE(Preview(), nullptr);
    EXPECT_LT(Preview()->Offset(), 3);
    EXPECT_EQ(Preview()->ShownBytes(), "xyz");
    // Escape closes it too.
    QTest::keyClick(Preview(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Preview() == nullptr; }, kWaitMs));
}

struct PaceCase {
    Edition edition;
    const char* speed;
    int stepMs;
};

class PreviewPace : public SignPreviewTest, public ::testing::WithParamInterface<PaceCase> {};

// The simulator's pace: edition S's speed as typed, 1 slowest to 6 fastest; the others one
// fixed pace, as does a speed that is no number.
TEST_P(PreviewPace, IsTheSimulatorsForTheEditionAndSpeed) {
    Open(GetParam().edition);
    if (form_->speedEdit != nullptr) {
        form_->speedEdit->SetText(GetParam().speed);
    }
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return Preview()->StepMs() == GetParam().stepMs; }, kWaitMs))
        << Preview()->StepMs();
}

INSTANTIATE_TEST_SUITE_P(
    Editions, PreviewPace,
    ::testing::Values(PaceCase{Edition::S, "1", 120}, PaceCase{Edition::S, "3", 70},
                      PaceCase{Edition::S, "6", 25}, PaceCase{Edition::S, "9", 25},
                      PaceCase{Edition::S, "fast", 50}, PaceCase{Edition::D, "6", 50},
                      PaceCase{Edition::C, "", 50}));

TEST_F(SignPreviewTest, TheUploadsDurationIsTheEditionsFramesTimesThirtyMilliseconds) {
    Open(Edition::S);
    EXPECT_EQ(Preview()->StatusText().toStdString(),
              "0 of 509 characters  ·  0 replaced  ·  upload 15.36 s");
}

}  // namespace
