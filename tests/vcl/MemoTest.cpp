#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <memory>

#include "CodePage.h"
#include "Memo.h"

namespace {

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        memo_ = new TMemo(window_.get(), "Memo1", 8, 48, 337, 225);
        memo_->SetMaxLength(10);
        memo_->SetText("");
    }

    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(memo_, Qt::Key_V, Qt::ControlModifier);
    }

    // Types characters that have no key on a test keyboard, as an input method or a foreign
    // layout delivers them: one key event per character.
    void TypeCharacters(const QString& text) {
        for (uint code : text.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
            QApplication::sendEvent(memo_, &press);
        }
    }

    std::unique_ptr<QWidget> window_;
    TMemo* memo_ = nullptr;
};

TEST_F(MemoTest, TypingStopsAtTheLimit) {
    QTest::keyClicks(memo_, "abcdefghijkl");
    EXPECT_EQ(memo_->Text(), "abcdefghij");
}

TEST_F(MemoTest, ALineBreakCountsTwoBytes) {
    QTest::keyClicks(memo_, "abcdefgh");
    QTest::keyClick(memo_, Qt::Key_Return);
    EXPECT_EQ(memo_->Text(), "abcdefgh\r\n");
    QTest::keyClicks(memo_, "x");
    EXPECT_EQ(memo_->Text(), "abcdefgh\r\n");
}

TEST_F(MemoTest, ALineBreakThatDoesNotFitIsRefusedWhileACharacterStillFits) {
    QTest::keyClicks(memo_, "abcdefghi");
    QTest::keyClick(memo_, Qt::Key_Return);
    EXPECT_EQ(memo_->Text(), "abcdefghi");
    QTest::keyClicks(memo_, "j");
    EXPECT_EQ(memo_->Text(), "abcdefghij");
}

TEST_F(MemoTest, TypingOverASelectionCountsWhatItReplaces) {
    QTest::keyClicks(memo_, "abcdefghij");
    QTest::keyClick(memo_, Qt::Key_A, Qt::ControlModifier);  // select all
    QTest::keyClicks(memo_, "xyz");
    EXPECT_EQ(memo_->Text(), "xyz");
}

TEST_F(MemoTest, APasteInsertsAsMuchAsFits) {
    QTest::keyClicks(memo_, "abc");
    Paste(QStringLiteral("12\n3456789"));
    EXPECT_EQ(memo_->Text(), "abc12\r\n345");
}

TEST_F(MemoTest, APasteStopsBeforeALineBreakThatWouldNotFit) {
    QTest::keyClicks(memo_, "abcdefgh");
    Paste(QStringLiteral("x\r\ny"));
    EXPECT_EQ(memo_->Text(), "abcdefghx");
}

TEST_F(MemoTest, TextSetByTheProgramIsNotLimited) {
    const std::string longText(600, 'a');
    memo_->SetText(longText + "\r\n");
    EXPECT_EQ(memo_->Text(), longText + "\r\n");
    QTest::keyClicks(memo_, "b");
    EXPECT_EQ(memo_->Text(), longText + "\r\n");
}

TEST_F(MemoTest, CharactersWithoutAWindows1251ByteEnterAsQuestionMarks) {
    memo_->SetMaxLength(0);
    TypeCharacters(QString::fromUtf8("é€Ж😀"));
    Paste(QString::fromUtf8("中😀Я"));
    EXPECT_EQ(memo_->Text(), codepage::FromUtf8("?€Ж???Я"));
    EXPECT_EQ(memo_->toPlainText(), QString::fromUtf8("?€Ж???Я"));
}

TEST_F(MemoTest, EveryByteValueSurvivesTheEditor) {
    std::string bytes;
    for (int b = 1; b <= 255; ++b) {
        if (b != '\r' && b != '\n') {
            bytes += static_cast<char>(b);
        }
    }
    bytes += "\r\n";
    bytes += bytes;

    memo_->SetText(bytes);
    EXPECT_EQ(memo_->Text(), bytes) << "set by the program";

    memo_->SetMaxLength(0);
    memo_->SetText("");
    Paste(QString::fromStdU16String(codepage::ToUtf16(bytes)));
    EXPECT_EQ(memo_->Text(), bytes) << "pasted";
}

TEST_F(MemoTest, LoneCarriageReturnsAndLineFeedsSetByTheProgramBecomeLineBreaks) {
    memo_->SetText("a\rb\nc\r\n");
    EXPECT_EQ(memo_->Text(), "a\r\nb\r\nc\r\n");
}

struct LinesCase {
    const char* text;
    int lines;
};

class MemoLines : public MemoTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(MemoLines, CountsLinesAsTheLineListDoes) {
    memo_->SetText(GetParam().text);
    EXPECT_EQ(memo_->LinesCount(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, MemoLines,
                         ::testing::Values(LinesCase{"", 0}, LinesCase{"a", 1},
                                           LinesCase{"\r\n", 1}, LinesCase{"a\r\n", 1},
                                           LinesCase{"a\r\nb", 2}, LinesCase{"\r\n\r\n", 2}));

}  // namespace
