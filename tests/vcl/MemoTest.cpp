/*
 * Drives a TMemo with key events, the clipboard and its own calls, then compares the bytes it
 * gives back with the document Qt holds underneath. The first tests type and paste against the
 * ten-byte limit set in SetUp; later fixtures lift it. The middle tests take lines over 4096
 * characters, held as several blocks that Text and LinesCount must present as one line. The last
 * tests cover LoadText, which can return with the text still going in: Text answers for the whole
 * at once, but the document is complete only after the event loop has run, so they wait before
 * reading it.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CodePage.h"
#include "Forms.h"
#include "Memo.h"

namespace {

class MemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<TForm>();
        memo_ = new TMemo(window_.get(), "editor", 8, 48, 337, 225);
        edit_ = memo_->Handle();
        // Ten bytes keep the edge cases readable. A test that needs more room sets its own limit,
        // and 0 lifts it altogether.
        memo_->SetMaxLength(10);
        memo_->SetText("");
    }

    // Goes through the clipboard and Ctrl+V, so the text meets the limit and the code page where a
    // user's paste would.
    void Paste(const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    }

    // Types characters that have no key on a test keyboard, as an input method or a foreign
    // layout delivers them: one key event per character.
    void TypeCharacters(const QString& text) {
        // Walks code points, not UTF-16 units: 😀 is a surrogate pair, and sent as two halves it
        // would no longer be one character to replace by one question mark.
        for (uint code : text.toUcs4()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                            QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
            QApplication::sendEvent(edit_, &press);
        }
    }

    std::unique_ptr<TForm> window_;
    TMemo* memo_ = nullptr;
    QPlainTextEdit* edit_ = nullptr;  // the editor as Qt holds it
};

TEST_F(MemoTest, TypingStopsAtTheLimit) {
    QTest::keyClicks(edit_, "abcdefghijkl");
    EXPECT_EQ(memo_->Text(), "abcdefghij");
}

TEST_F(MemoTest, ALineBreakCountsTwoBytes) {
    QTest::keyClicks(edit_, "abcdefgh");
    // Eight letters and CR LF make exactly ten bytes, so the break fits and the x after it does
    // not.
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(memo_->Text(), "abcdefgh\r\n");
    QTest::keyClicks(edit_, "x");
    EXPECT_EQ(memo_->Text(), "abcdefgh\r\n");
}

TEST_F(MemoTest, ALineBreakThatDoesNotFitIsRefusedWhileACharacterStillFits) {
    QTest::keyClicks(edit_, "abcdefghi");
    // Nine bytes leave one free: too little for the two of a break, enough for the j that follows.
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_EQ(memo_->Text(), "abcdefghi");
    QTest::keyClicks(edit_, "j");
    EXPECT_EQ(memo_->Text(), "abcdefghij");
}

TEST_F(MemoTest, TypingOverASelectionCountsWhatItReplaces) {
    QTest::keyClicks(edit_, "abcdefghij");
    QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);  // select all
    // The text is full, so the x gets in only if the ten selected bytes are taken off first: 10 -
    // 10 + 1.
    QTest::keyClicks(edit_, "xyz");
    EXPECT_EQ(memo_->Text(), "xyz");
}

TEST_F(MemoTest, APasteInsertsAsMuchAsFits) {
    QTest::keyClicks(edit_, "abc");
    // Seven bytes are free: "12" takes two, the break two, and "345" the last three.
    Paste(QStringLiteral("12\n3456789"));
    EXPECT_EQ(memo_->Text(), "abc12\r\n345");
}

TEST_F(MemoTest, APasteStopsBeforeALineBreakThatWouldNotFit) {
    QTest::keyClicks(edit_, "abcdefgh");
    // After the x one byte is left and the break needs two. The paste ends there, although the y
    // alone would fit: taking it would join two lines into "xy".
    Paste(QStringLiteral("x\r\ny"));
    EXPECT_EQ(memo_->Text(), "abcdefghx");
}

TEST_F(MemoTest, TextSetByTheProgramIsNotLimited) {
    const std::string longText(600, 'a');
    memo_->SetText(longText + "\r\n");
    EXPECT_EQ(memo_->Text(), longText + "\r\n");
    // With 602 bytes the text is far over the limit of ten: typing adds nothing, and what is there
    // is not cut back.
    QTest::keyClicks(edit_, "b");
    EXPECT_EQ(memo_->Text(), longText + "\r\n");
}

TEST_F(MemoTest, CharactersWithoutAWindows1251ByteEnterAsQuestionMarks) {
    memo_->SetMaxLength(0);
    TypeCharacters(QString::fromUtf8("é€Ж😀"));
    Paste(QString::fromUtf8("中😀Я"));
    // é has a best fit in the code page; the others none.
    EXPECT_EQ(memo_->Text(), codepage::FromUtf8("e€Ж???Я"));
    // The document holds the replacements too, so the user sees what Text returns; the conversion
    // is not put off until the text is read.
    EXPECT_EQ(edit_->toPlainText(), QString::fromUtf8("e€Ж???Я"));
}

TEST_F(MemoTest, EveryByteValueSurvivesTheEditor) {
    std::string bytes;
    for (int b = 1; b <= 255; ++b) {
        // CR and LF stay out of the run because a lone one would come back as CR LF; the pair is
        // added after the loop.
        if (b != '\r' && b != '\n') {
            bytes += static_cast<char>(b);
        }
    }
    bytes += "\r\n";
    // 253 values and a break make 255 bytes, doubled to 510, so the run is also tried after a line
    // break.
    bytes += bytes;

    memo_->SetText(bytes);
    EXPECT_EQ(memo_->Text(), bytes) << "set by the program";

    // Under the limit of ten the paste would be cut long before its end.
    memo_->SetMaxLength(0);
    memo_->SetText("");
    Paste(QString::fromStdU16String(codepage::ToUtf16(bytes)));
    EXPECT_EQ(memo_->Text(), bytes) << "pasted";
}

TEST_F(MemoTest, LoneCarriageReturnsAndLineFeedsSetByTheProgramBecomeLineBreaks) {
    // The text can come back longer than it was set: seven bytes here, nine after both lone
    // characters have become pairs.
    memo_->SetText("a\rb\nc\r\n");
    EXPECT_EQ(memo_->Text(), "a\r\nb\r\nc\r\n");
}

// A break ends a line and does not start another: "a\r\n" is one line, "a\r\nb" two, and an empty
// text has none.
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

// --- Long lines ---------------------------------------------------------------------------

// The length of every block of the editor's document.
std::vector<int> BlockLengths(const TMemo& memo) {
    std::vector<int> lengths;
    for (QTextBlock block = memo.Handle()->document()->begin(); block.isValid();
         block = block.next()) {
        lengths.push_back(static_cast<int>(block.text().size()));
    }
    return lengths;
}

int LongestBlock(const TMemo& memo) {
    const std::vector<int> lengths = BlockLengths(memo);
    // max_element gives the end iterator for an empty list, which must not be dereferenced.
    return lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
}

// Adds whole pieces only, so the result may run past atLeast: 16385-byte lines up to 200000 make
// 13 lines, 213005 bytes. An empty piece would never get there and loop forever.
std::string Repeated(const std::string& piece, std::size_t atLeast) {
    std::string text;
    while (text.size() < atLeast) {
        text += piece;
    }
    return text;
}

struct LongLineCase {
    const char* name;
    std::string text;
    int lines;
};

// GoogleTest calls this to print the parameter; without it a failure could dump the whole text.
void PrintTo(const LongLineCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoLongLines : public MemoTest, public ::testing::WithParamInterface<LongLineCase> {};

// Qt lays a block out whole, and in time that grows with the square of a run without a break:
// a long line must reach the document as short blocks, and come back as the same text.
TEST_P(MemoLongLines, AreHeldInShortBlocksAndComeBackUnchanged) {
    const LongLineCase& c = GetParam();
    memo_->SetText(c.text);
    EXPECT_LE(LongestBlock(*memo_), 4096);
    // Not EXPECT_EQ: a failure would print megabytes.
    EXPECT_TRUE(memo_->Text() == c.text);
    EXPECT_EQ(memo_->Text().size(), c.text.size());
    // Lines are counted by the breaks of the text, not by blocks: a mebibyte of one letter fills
    // at least 256 blocks and is still one line.
    EXPECT_EQ(memo_->LinesCount(), c.lines);
}

// The document as the editor made it: each block's text and format.
std::vector<std::pair<QString, QTextBlockFormat>> Blocks(const TMemo& memo) {
    // Takes the format along with the text, so that a load which cuts the lines alike but formats
    // the blocks differently still shows up as a difference.
    std::vector<std::pair<QString, QTextBlockFormat>> blocks;
    for (QTextBlock block = memo.Handle()->document()->begin(); block.isValid();
         block = block.next()) {
        blocks.emplace_back(block.text(), block.blockFormat());
    }
    return blocks;
}

// Runs the window's loop until the editor has all of a loading text.
bool WaitForLoad(const TMemo& memo) {
    // Gives false after two minutes. Callers assert on it, since the checks that follow would
    // otherwise read a half-filled document.
    return QTest::qWaitFor([&] { return !memo.Loading(); }, 120000);
}

// A big text taken in slices ends as the same document as one taken at once, and the editor
// answers for the whole of it from the start.
TEST_P(MemoLongLines, LoadedInSlicesMakeTheSameDocument) {
    const LongLineCase& c = GetParam();
    memo_->SetText(c.text);
    const auto atOnce = Blocks(*memo_);
    // Replaces the reference document; a load that did nothing would otherwise find the expected
    // blocks already there.
    memo_->SetText("before");

    memo_->LoadText(c.text);
    // Asked before the event loop has run again, so the answer cannot depend on slices that are
    // still to come.
    EXPECT_TRUE(memo_->Text() == c.text);
    EXPECT_EQ(memo_->LinesCount(), c.lines);
    ASSERT_TRUE(WaitForLoad(*memo_));

    EXPECT_TRUE(Blocks(*memo_) == atOnce);
    EXPECT_TRUE(memo_->Text() == c.text);
    EXPECT_EQ(memo_->LinesCount(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MemoLongLines,
    ::testing::Values(LongLineCase{"OneLetterMebibyte", std::string(1 << 20, 'a'), 1},
                      LongLineCase{"Words", Repeated("word ", 300000), 1},
                      LongLineCase{"CyrillicWithoutBlanks", std::string(300000, '\xE0'), 1},
                      LongLineCase{"LinesOf80Bytes",
                                   Repeated(std::string(78, 'x') + "\r\n", 100000), 1250},
                      LongLineCase{"LongLineBetweenShortOnes",
                                   "a\r\n" + std::string(300000, 'b') + "\r\nc\r\n", 3},
                      LongLineCase{"LongLineWithItsBreak", std::string(10000, 'x') + "\r\n", 1},
                      LongLineCase{"BlankLinesAroundALongOne",
                                   "\r\n\r\n" + std::string(9000, 'y') + "\r\n\r\n", 4},
                      LongLineCase{"LongLinesEndingOnASlice",
                                   Repeated(std::string(16383, 'z') + "\r\n", 200000), 13}),
    [](const auto& row) { return std::string(row.param.name); });

struct PieceCase {
    const char* name;
    std::string line;
    std::vector<int> blocks;
};

void PrintTo(const PieceCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoLinePieces : public MemoTest, public ::testing::WithParamInterface<PieceCase> {};

// A piece takes up to 4096 characters and ends after its last blank, provided that blank lies in
// the second half; failing that it is cut at 4096 exactly.
TEST_P(MemoLinePieces, AreCutAfterABlankOrElseAtTheLongestBlock) {
    memo_->SetText(GetParam().line);
    EXPECT_EQ(BlockLengths(*memo_), GetParam().blocks);
}

// For the words, 409 groups of ten fit into 4096, which gives 4090 twice and leaves 10000 - 8180 =
// 1820. In the last case the blank is at 100, well before 2048, so the cut falls at 4096 and 5101
// - 4096 = 1005 remain.
INSTANTIATE_TEST_SUITE_P(
    Lines, MemoLinePieces,
    ::testing::Values(
        PieceCase{"LongestBlockStaysWhole", std::string(4096, 'a'), {4096}},
        PieceCase{"OneMoreIsCut", std::string(4097, 'a'), {4096, 1}},
        PieceCase{"TwiceAndOne", std::string(8193, 'a'), {4096, 4096, 1}},
        // Ten-letter words with a blank after each: cut after the last blank that fits.
        PieceCase{"Words", Repeated("abcdefghi ", 10000), {4090, 4090, 1820}},
        // A blank in the first half of the piece is too early to cut at.
        PieceCase{
            "EarlyBlankOnly", std::string(100, 'a') + " " + std::string(5000, 'b'), {4096, 1005}}),
    [](const auto& row) { return std::string(row.param.name); });

// One line cut into pieces at the editor's own breaks: "<>" ends the first piece, "[]" starts
// the second.
class MemoOwnBreaks : public MemoTest {
protected:
    void SetUp() override {
        MemoTest::SetUp();
        memo_->SetMaxLength(0);
        memo_->SetText(kLine);
        // 4094 + 2 + 2 + 5000 = 9098 characters, with the first cut right between "<>" and "[]".
        // If the cut moved, the tests below would pass without ever touching a break of the
        // editor's own.
        ASSERT_EQ(BlockLengths(*memo_), (std::vector<int>{4096, 4096, 906}));
    }

    // Puts the cursor before or after the first place of the text.
    void PlaceCursor(const QString& text, bool after) {
        // The search runs forward from the cursor, so it has to begin at the top. It also looks
        // within one block at a time, which is why each marker lies wholly on one side of the cut.
        edit_->moveCursor(QTextCursor::Start);
        ASSERT_TRUE(edit_->find(text));
        QTextCursor cursor = edit_->textCursor();
        // Moving without keeping the anchor drops the selection left by find; with it, the next
        // key would replace the marker.
        cursor.setPosition(after ? cursor.selectionEnd() : cursor.selectionStart());
        edit_->setTextCursor(cursor);
    }

    // kLine is built from kHead and kTail, so it must stay declared after them.
    const std::string kHead = std::string(4094, 'a');
    const std::string kTail = std::string(5000, 'b');
    const std::string kLine = kHead + "<>[]" + kTail;
};

TEST_F(MemoOwnBreaks, DeleteThereDeletesTheNextCharacter) {
    PlaceCursor("<>", true);
    // At the end of a block Qt's own Delete would merely join it to the next one, and the text
    // would stay the same. Here the "[" has to go.
    QTest::keyClick(edit_, Qt::Key_Delete);
    EXPECT_TRUE(memo_->Text() == kHead + "<>]" + kTail);
}

TEST_F(MemoOwnBreaks, BackspaceThereDeletesThePreviousCharacter) {
    PlaceCursor("[]", false);
    // The mirror case: from the start of the second block the key must reach back over the cut and
    // take the ">".
    QTest::keyClick(edit_, Qt::Key_Backspace);
    EXPECT_TRUE(memo_->Text() == kHead + "<[]" + kTail);
}

TEST_F(MemoOwnBreaks, ArrowKeysStepOverOneCharacter) {
    PlaceCursor("<>", true);
    // One press has to pass the cut and the "[" together. Stopping at the start of the second
    // block would cost the user a key press with no visible step, and the bar would land before
    // the "[".
    QTest::keyClick(edit_, Qt::Key_Right);
    QTest::keyClicks(edit_, "|");
    EXPECT_TRUE(memo_->Text() == kHead + "<>[|]" + kTail);

    PlaceCursor("[|", false);
    QTest::keyClick(edit_, Qt::Key_Left);
    QTest::keyClicks(edit_, "|");
    EXPECT_TRUE(memo_->Text() == kHead + "<|>[|]" + kTail);
}

TEST_F(MemoOwnBreaks, ASelectionAcrossThemCopiesTheTextWithoutABreak) {
    PlaceCursor("<>", false);
    // Steps past the "<", so that the two shifted presses select one character on each side of the
    // cut.
    QTest::keyClick(edit_, Qt::Key_Right);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(">["));
}

TEST_F(MemoOwnBreaks, ALineBreakTypedInsideTheLineSplitsItThere) {
    PlaceCursor("<>", true);
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_TRUE(memo_->Text() == kHead + "<>\r\n[]" + kTail);
    EXPECT_EQ(memo_->LinesCount(), 2);
}

TEST_F(MemoOwnBreaks, UndoBringsBackTheText) {
    PlaceCursor("<>", true);
    QTest::keyClick(edit_, Qt::Key_Delete);
    QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(memo_->Text() == kLine);
}

TEST_F(MemoOwnBreaks, JoiningTwoLongLinesKeepsTheBlocksShort) {
    // Neither line is long enough to be cut when set. Deleting the real break between them makes
    // one of 8000, so the cutting has to happen on the edit itself.
    memo_->SetText(std::string(4000, 'a') + "\r\n" + std::string(4000, 'b'));
    edit_->moveCursor(QTextCursor::Start);
    edit_->moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClick(edit_, Qt::Key_Delete);
    EXPECT_TRUE(memo_->Text() == std::string(4000, 'a') + std::string(4000, 'b'));
    EXPECT_LE(LongestBlock(*memo_), 4096);
}

TEST_F(MemoOwnBreaks, ALongPasteIsHeldInShortBlocks) {
    memo_->SetText("");
    Paste(QString(10000, u'p'));
    EXPECT_TRUE(memo_->Text() == std::string(10000, 'p'));
    EXPECT_LE(LongestBlock(*memo_), 4096);
    EXPECT_EQ(memo_->LinesCount(), 1);
}

TEST_F(MemoOwnBreaks, TheTypingLimitCountsNoBytesForThem) {
    memo_->SetMaxLength(5000);
    // The line is held as 4096 + 894 with ten bytes left. If the cut counted as a line break, only
    // eight digits would fit.
    memo_->SetText(std::string(4990, 'a'));
    edit_->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit_, "0123456789xyz");
    EXPECT_TRUE(memo_->Text() == std::string(4990, 'a') + "0123456789");
}

// --- Big texts taken in slices ------------------------------------------------------------

class MemoLoad : public MemoTest {
protected:
    void SetUp() override {
        MemoTest::SetUp();
        // With the base limit of ten, keys typed into a big text would be refused for that reason
        // alone, and the tests of input would prove nothing about loading.
        memo_->SetMaxLength(0);
    }

    // 4 MiB of short lines: far more than one slice takes on any machine.
    const std::string big_ = Repeated(std::string(78, 'x') + "\r\n", 4 << 20);
    // Each line is 80 bytes with its break: 4 MiB rounds up to 52429 lines. Needs big_ to be
    // declared first.
    const int bigLines_ = static_cast<int>(big_.size() / 80);
};

TEST_F(MemoLoad, LoneCarriageReturnsAndLineFeedsBecomeLineBreaks) {
    const std::string text = Repeated("one\rtwo\nthree\r\n", 1 << 20);
    memo_->SetText(text);
    const auto atOnce = Blocks(*memo_);
    const std::string crlf = memo_->Text();
    memo_->SetText("");

    memo_->LoadText(text);
    // The answer given during the load must already have its lone characters turned into CR LF, as
    // the finished document will.
    EXPECT_TRUE(memo_->Text() == crlf);
    ASSERT_TRUE(WaitForLoad(*memo_));

    EXPECT_TRUE(Blocks(*memo_) == atOnce);
    EXPECT_TRUE(memo_->Text() == crlf);
}

TEST_F(MemoLoad, TheWindowServesItsEventsWhileTheTextGoesIn) {
    bool servedWhileLoading = false;
    // Queued before the load, it can run only once the event loop does; finding the load
    // unfinished then shows that the slices leave room for other events.
    QTimer::singleShot(0, edit_, [&] { servedWhileLoading = memo_->Loading(); });

    memo_->LoadText(big_);

    ASSERT_TRUE(memo_->Loading());
    ASSERT_TRUE(WaitForLoad(*memo_));
    EXPECT_TRUE(servedWhileLoading);
}

TEST_F(MemoLoad, TheEditorTakesNoInputUntilAllOfItIsIn) {
    memo_->LoadText(big_);
    QTest::keyClicks(edit_, "typed");
    Paste(QStringLiteral("pasted"));
    QTest::keyClick(edit_, Qt::Key_Return);
    EXPECT_TRUE(memo_->Text() == big_);

    // Checked again at the end, since input that was only held back would turn up once the last
    // slice is in.
    ASSERT_TRUE(WaitForLoad(*memo_));
    EXPECT_TRUE(memo_->Text() == big_);
    // The cursor is where the text starts, as after SetText, and selects nothing.
    QTest::keyClicks(edit_, "typed");
    EXPECT_TRUE(memo_->Text() == "typed" + big_);
}

TEST_F(MemoLoad, ACursorMovedWhileTheTextGoesInStaysThere) {
    memo_->LoadText(big_);
    QCoreApplication::processEvents();  // some slices in
    edit_->moveCursor(QTextCursor::Down);
    // This is the end of what has gone in so far, where the next slice is added. A Qt cursor at
    // the place of an insertion normally moves along with it, so the selection would grow unless
    // the editor keeps it.
    edit_->moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
    const int anchor = edit_->textCursor().anchor();
    const int position = edit_->textCursor().position();

    ASSERT_TRUE(WaitForLoad(*memo_));

    EXPECT_EQ(edit_->textCursor().anchor(), anchor);
    EXPECT_EQ(edit_->textCursor().position(), position);
}

TEST_F(MemoLoad, UndoCannotTakeTheLoadedTextApart) {
    // Gives undo an earlier text to fall back to; neither that nor a load short of a slice may
    // come back.
    memo_->SetText("before");
    memo_->LoadText(big_);
    ASSERT_TRUE(WaitForLoad(*memo_));

    QTest::keyClick(edit_, Qt::Key_Z, Qt::ControlModifier);

    EXPECT_TRUE(memo_->Text() == big_);
    EXPECT_EQ(memo_->LinesCount(), bigLines_);
}

TEST_F(MemoLoad, ATextBeyondTheCapacityIsRefusedAndTheTextKept) {
    memo_->SetText("kept");
    memo_->SetCapacity(big_.size() - 1);

    // One byte over the capacity. The refusal has to come before anything changes, so both the
    // text and the document are compared afterwards.
    EXPECT_THROW(memo_->LoadText(big_), EOutOfResources);

    EXPECT_FALSE(memo_->Loading());
    EXPECT_EQ(memo_->Text(), "kept");
    EXPECT_EQ(edit_->toPlainText(), QStringLiteral("kept"));
}

// What the program does to the editor while a text still goes in.
struct InterruptCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*act)(TMemo&);
    std::string text;  // the editor's text afterwards
};

void PrintTo(const InterruptCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoLoadInterrupted : public MemoLoad, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(MemoLoadInterrupted, TheLastTextSetWins) {
    memo_->LoadText(big_);
    QCoreApplication::processEvents();  // some slices in

    GetParam().act(*memo_);
    QTest::qWait(50);  // time for slices that should not come

    EXPECT_FALSE(memo_->Loading());
    EXPECT_TRUE(memo_->Text() == GetParam().text);
    EXPECT_TRUE(edit_->toPlainText() == QString::fromStdString(GetParam().text));
    // Giving up a load must also hand the editor back to the user, not just stop the slices.
    EXPECT_FALSE(edit_->isReadOnly());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MemoLoadInterrupted,
    ::testing::Values(InterruptCase{"SetText", [](TMemo& m) { m.SetText("set"); }, "set"},
                      InterruptCase{"Clear", [](TMemo& m) { m.Clear(); }, ""},
                      InterruptCase{"ASmallLoad", [](TMemo& m) { m.LoadText("small"); }, "small"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MemoLoad, ABigLoadOverABigLoadEndsWithTheSecond) {
    const std::string second = Repeated("second line\r\n", 2 << 20);
    memo_->LoadText(big_);
    QCoreApplication::processEvents();

    memo_->LoadText(second);
    ASSERT_TRUE(WaitForLoad(*memo_));

    EXPECT_TRUE(memo_->Text() == second);
    // The text ends in a break, which leaves one empty block after the last line. A block left
    // over from the first load would upset the count.
    EXPECT_EQ(edit_->document()->blockCount(), memo_->LinesCount() + 1);
}

}  // namespace
