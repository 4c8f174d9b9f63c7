// How the editor cuts a text into the blocks of its document, on the bytes alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemoPieces.h"

namespace {

// Small enough to write the cases out by hand. The limit counts the bytes of a block without its
// line break, and its second half is bytes 4 to 7.
constexpr std::size_t kLongest = 8;

// Each block as its text, with "+" in front of one that continues a line.
std::vector<std::string> Blocks(const std::string& text) {
    memo::PieceReader reader(text, kLongest);
    std::vector<std::string> blocks;
    memo::Piece piece;
    while (reader.Next(piece)) {
        std::string block = piece.continues ? "+" : "";
        // begin and end are byte offsets into the text and leave the line break out, so a break
        // shows up here only as the start of another block.
        block.append(text, piece.begin, piece.end - piece.begin);
        blocks.push_back(block);
    }
    return blocks;
}

struct PiecesCase {
    const char* name;
    std::string text;
    std::vector<std::string> blocks;
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
    *os << c.name;
}

class PieceReaderTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(PieceReaderTest, GivesEachBlockOfTheDocument) {
    EXPECT_EQ(Blocks(GetParam().text), GetParam().blocks);
}

// A line over 8 bytes is cut after the last blank in the second half of those 8, or else at 8. In
// "abc de fghij" the blank at offset 6 gives a cut at 7; in "ab cdefghij" the one at offset 2 is
// too early. Three breaks alone give four empty blocks.
INSTANTIATE_TEST_SUITE_P(
    Texts, PieceReaderTest,
    ::testing::Values(
        PiecesCase{"Empty", "", {""}},
        PiecesCase{"OneLine", "abc", {"abc"}},
        PiecesCase{"EachKindOfBreak", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        PiecesCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        PiecesCase{"FinalBreakEndsWithAnEmptyBlock", "a\r\n", {"a", ""}},
        PiecesCase{"OnlyBreaks", "\r\n\n\r", {"", "", "", ""}},
        PiecesCase{"LongestLineStaysWhole", "abcdefgh", {"abcdefgh"}},
        PiecesCase{"LongestLineWithItsBreak", "abcdefgh\r\nx", {"abcdefgh", "x"}},
        PiecesCase{"OneMoreIsCut", "abcdefghi", {"abcdefgh", "+i"}},
        PiecesCase{"CutTwice", "aaaaaaaabbbbbbbbc\r\nd", {"aaaaaaaa", "+bbbbbbbb", "+c", "d"}},
        PiecesCase{"CutAfterTheLastBlankOfTheSecondHalf", "abc de fghij", {"abc de ", "+fghij"}},
        PiecesCase{"ATabIsABlank", "abcd\tefghij", {"abcd\t", "+efghij"}},
        PiecesCase{"ABlankInTheFirstHalfIsTooEarly", "ab cdefghij", {"ab cdefg", "+hij"}},
        PiecesCase{"ABreakRightAfterACut", "abcdefghi\r\n", {"abcdefgh", "+i", ""}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PieceReader, TellsWhereTheNextBlockStarts) {
    const std::string text = "ab\r\ncdefghijk";
    memo::PieceReader reader(text, kLongest);
    memo::Piece piece;
    ASSERT_TRUE(reader.Next(piece));
    // Past the break: two letters and CR LF make 4. The next block is cut after 8 bytes, at 12,
    // with nothing skipped, which leaves "k" as the last.
    EXPECT_EQ(reader.Position(), 4u);
    ASSERT_TRUE(reader.Next(piece));
    EXPECT_EQ(reader.Position(), 12u);
    ASSERT_TRUE(reader.Next(piece));
    EXPECT_FALSE(reader.Next(piece));
}

}  // namespace
