// The editor's best fit as typed and pasted, which characters it remembers as standing for
// another one, and the start of the text as the sign preview reads it.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "Memo.h"

namespace {

using codepage::Replacement;

class MemoReplaced : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<TForm>();
        memo_ = new TMemo(window_.get(), "editor", 8, 48, 337, 225);
        edit_ = memo_->Handle();
        memo_->SetText("");
    }

    void Paste(const char* utf8) {
        QApplication::clipboard()->setText(QString::fromUtf8(utf8));
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    }

    // The head's bytes as UTF-8, for messages a reader can follow.
    static std::string Shown(const TMemo::TextHead& head) { return codepage::ToUtf8(head.bytes); }

    std::unique_ptr<TForm> window_;
    TMemo* memo_ = nullptr;
    QPlainTextEdit* edit_ = nullptr;
};

struct PasteCase {
    const char* name;
    const char* pasted;  // UTF-8
    const char* held;    // UTF-8, CR LF line breaks
    std::vector<Replacement> replaced;
};

class PastedText : public MemoReplaced, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(PastedText, EntersInTheCodePageWithItsReplacementsMarked) {
    Paste(GetParam().pasted);
    const TMemo::TextHead head = memo_->Head(509);
    EXPECT_EQ(Shown(head), GetParam().held);
    EXPECT_EQ(head.bytes, memo_->Text());
    EXPECT_EQ(head.length, memo_->Text().size());
    EXPECT_EQ(head.replaced, GetParam().replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PastedText,
    ::testing::Values(
        // The code page's own dash, quotes and ellipsis stay what they are.
        PasteCase{"Windows1251Only", "Привет — “ok” …", "Привет — “ok” …", {}},
        PasteCase{"Diacritics", "Grüße", "Grusse", {{2, 1, U'ü'}, {3, 2, U'ß'}}},
        PasteCase{"NoFitAtAll", "a😀b", "a?b", {{1, 1, U'\U0001F600'}}},
        PasteCase{"OnTwoLines", "é\né", "e\r\ne", {{0, 1, U'é'}, {3, 1, U'é'}}},
        // Neighbours of one character are still counted one by one.
        PasteCase{"Neighbours", "éé", "ee", {{0, 1, U'é'}, {1, 1, U'é'}}},
        PasteCase{"NeighbourSharpS", "ßß", "ssss", {{0, 2, U'ß'}, {2, 2, U'ß'}}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MemoReplaced, ACharacterTypedAfterAReplacedOneIsNotMarked) {
    Paste("é");
    QTest::keyClicks(edit_, "x");
    EXPECT_EQ(memo_->Text(), "ex");
    EXPECT_EQ(memo_->Head(509).replaced, (std::vector<Replacement>{{0, 1, U'é'}}));
}

TEST_F(MemoReplaced, ATwoByteFitCountsTwoAgainstTheLimitAndIsNeverCutInTwo) {
    memo_->SetMaxLength(10);
    QTest::keyClicks(edit_, "abcdefghi");
    Paste("ß");
    EXPECT_EQ(memo_->Text(), "abcdefghi");
    Paste("üß");
    EXPECT_EQ(memo_->Text(), "abcdefghiu");
    EXPECT_EQ(memo_->Head(509).replaced, (std::vector<Replacement>{{9, 1, U'ü'}}));
}

TEST_F(MemoReplaced, UndoAndRedoTakeTheMarksWithTheText) {
    QTest::keyClicks(edit_, "a");
    Paste("ß");
    QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo_->Text(), "a");
    EXPECT_TRUE(memo_->Head(509).replaced.empty());
    QTest::keyClick(edit_, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(memo_->Text(), "ass");
    EXPECT_EQ(memo_->Head(509).replaced, (std::vector<Replacement>{{1, 2, U'ß'}}));
}

TEST_F(MemoReplaced, TextSetByTheProgramIsTakenAsItsBytes) {
    Paste("é");
    memo_->SetText("e?\xE9");
    EXPECT_EQ(memo_->Text(), "e?\xE9");
    EXPECT_TRUE(memo_->Head(509).replaced.empty());
}

struct HeadCase {
    const char* name;
    std::string text;
    std::size_t bytes;
    std::string head;
    std::size_t length;
};

class HeadOfText : public MemoReplaced, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadOfText, IsTheFirstBytesWithTheWholeLength) {
    memo_->SetText(GetParam().text);
    const TMemo::TextHead head = memo_->Head(GetParam().bytes);
    EXPECT_TRUE(head.bytes == GetParam().head) << head.bytes.size() << " bytes";
    EXPECT_EQ(head.length, GetParam().length);
    EXPECT_TRUE(head.replaced.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HeadOfText,
    ::testing::Values(HeadCase{"Empty", "", 509, "", 0},
                      HeadCase{"Short", "ab\r\ncd", 509, "ab\r\ncd", 6},
                      HeadCase{"Longer", std::string(600, 'a') + "\r\nb", 509,
                               std::string(509, 'a'), 603},
                      // The cut falls between CR and LF: the sign gets the CR.
                      HeadCase{"CutInALineBreak", std::string(508, 'a') + "\r\nb", 509,
                               std::string(508, 'a') + "\r", 511},
                      // A line the editor holds in pieces: its own breaks are no part of the text.
                      HeadCase{"AcrossTheEditorsOwnBreaks", std::string(10000, 'a') + "\r\n", 5000,
                               std::string(5000, 'a'), 10002},
                      HeadCase{"ALongLineBetweenShortOnes",
                               "ab\r\n" + std::string(9000, 'c') + "\r\nd", 6, "ab\r\ncc", 9007}),
    [](const auto& row) { return std::string(row.param.name); });

// The length comes from the document's counts: it must follow the editor's own breaks as
// edits join, cut and restore long lines.
TEST_F(MemoReplaced, TheLengthFollowsEditsOfLongLines) {
    memo_->SetText(std::string(4000, 'a') + "\r\n" + std::string(4000, 'b'));
    const auto lengthIsRight = [this] { return memo_->Head(509).length == memo_->Text().size(); };
    edit_->moveCursor(QTextCursor::Start);
    edit_->moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClick(edit_, Qt::Key_Delete);  // one line of 8000: cut in two
    EXPECT_EQ(memo_->Head(509).length, 8000u);
    EXPECT_TRUE(lengthIsRight());
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_TRUE(lengthIsRight());
    QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(lengthIsRight());
    QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(lengthIsRight());
    memo_->SetText("short");
    EXPECT_EQ(memo_->Head(509).length, 5u);
}

TEST_F(MemoReplaced, ALoadingTextIsItsBytesFromTheStart) {
    Paste("é");
    // Big enough to go in slices; lone LF line breaks, a CR LF cut by the head.
    std::string text = std::string(507, 'a') + "\r\n" + std::string(100000, 'b');
    for (std::size_t i = 1000; i < text.size(); i += 1000) {
        text[i] = '\n';
    }
    memo_->LoadText(text);
    ASSERT_TRUE(memo_->Loading());
    const TMemo::TextHead loading = memo_->Head(508);
    EXPECT_TRUE(loading.bytes == std::string(507, 'a') + "\r");
    EXPECT_EQ(loading.length, memo_->Text().size());
    EXPECT_TRUE(loading.replaced.empty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !memo_->Loading(); }, 10'000));
    const TMemo::TextHead loaded = memo_->Head(508);
    EXPECT_EQ(loaded.bytes, loading.bytes);
    EXPECT_EQ(loaded.length, loading.length);
    EXPECT_TRUE(loaded.replaced.empty());
}

TEST_F(MemoReplaced, OnChangeRunsAfterEveryKindOfChange) {
    int changes = 0;
    memo_->OnChange = [&changes] { ++changes; };
    const auto changed = [&changes](auto&& action) {
        const int before = changes;
        action();
        return changes > before;
    };
    EXPECT_TRUE(changed([&] { QTest::keyClicks(edit_, "x"); }));
    EXPECT_TRUE(changed([&] { Paste("é"); }));
    EXPECT_TRUE(changed([&] { QTest::keyClick(edit_, Qt::Key_Backspace); }));
    EXPECT_TRUE(changed([&] { QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier); }));
    EXPECT_TRUE(changed([&] { memo_->SetText("new"); }));
    EXPECT_TRUE(changed([&] { memo_->Clear(); }));
    EXPECT_FALSE(changed([&] { QTest::keyClick(edit_, Qt::Key_Left); }));
    memo_->OnChange = nullptr;  // `changes` goes before the editor
}

}  // namespace
