/*
 * Checks how text becomes the bytes for the sign: files are read raw, then turned into
 * Windows-1251 with CR LF line breaks, and notes tell what was replaced or cut. Tables of rows
 * drive the conversion and the replacement note. The note's test hands SignText's own list of
 * replacements to ReplacementNote, so a change in what SignText records shows there too. Messages
 * are compared in full, so rewording one means changing it here as well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "InputText.h"
#include "ReadError.h"
#include "SysUtils.h"
#include "TempFolder.h"
#include "UploadRules.h"

namespace {

// The size is given because a string built from the pointer alone would end at the first zero:
// "AB\0CD" with 5 keeps all five bytes.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

struct TextCase {
    // Also becomes part of the test's name, so it must be unique in its table and hold no spaces
    // or punctuation.
    const char* name;
    // True decodes the input as UTF-8; false takes its bytes as Windows-1251 already.
    bool utf8;
    std::string input;
    std::string text;  // Windows-1251
};

// GoogleTest finds this through the argument's namespace and prints the row's name when a test
// fails.
void PrintTo(const TextCase& row, std::ostream* out) {
    *out << row.name;
}

class SignTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(SignTextTest, IsWhatTheEditorWouldHold) {
    EXPECT_EQ(sendtool::SignText(GetParam().input, GetParam().utf8), GetParam().text);
}

// CR LF is one break but LF CR is two, so "D\n\r" ends in two CR LF pairs. In Utf8Broken the lead
// byte D0 alone becomes "?", and the "y" after it survives.
INSTANTIATE_TEST_SUITE_P(
    Rows, SignTextTest,
    testing::Values(TextCase{"RawLineBreaks", false, "A\rB\nC\r\nD\n\r",
                             "A\r\nB\r\nC\r\nD\r\n\r\n"},
                    TextCase{"RawCutAtZero", false, Bytes("AB\0CD", 5), "AB"},
                    TextCase{"RawBytesKept", false, "\xCF\xF0\x98\xFF\x01", "\xCF\xF0\x98\xFF\x01"},
                    TextCase{"Utf8Cyrillic", true, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
                    TextCase{"Utf8UpperHalfPunctuation", true, "€№ «»", "\x88\xB9 \xAB\xBB"},
                    TextCase{"Utf8WithoutAByte", true, "₽😀中", "???"},
                    TextCase{"Utf8BestFit", true, "Grüße\u2009―\u00A0ł", "Grusse \x97\xA0l"},
                    TextCase{"Utf8LineBreaks", true, "a\nb\r\nc\r", "a\r\nb\r\nc\r\n"},
                    TextCase{"Utf8Broken", true, "x\xD0y\xFF", "x?y?"},
                    TextCase{"Windows1251ReadAsUtf8", true, "\xCF\xF0", "??"},
                    TextCase{"Utf8CutAtZero", true, Bytes("\xD0\x90\0\xD0\x91", 5), "\xC0"},
                    TextCase{"Utf8ByteOrderMarkLeftOut", true, "\xEF\xBB\xBF\xD0\x90", "\xC0"},
                    TextCase{"Utf8OnlyTheFirstMarkLeftOut", true, "\xEF\xBB\xBFx\xEF\xBB\xBF",
                             "x?"},
                    TextCase{"RawMarkBytesKept", false, "\xEF\xBB\xBFx", "\xEF\xBB\xBFx"}),
    [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

TEST(SignTextTest, SaysWhatItReplacedInUtf8Only) {
    std::vector<codepage::Replacement> replaced;
    EXPECT_EQ(sendtool::SignText("é\nß", true, &replaced), "e\r\nss");
    // ß is recorded at 2 with length 2, for "ss". Its place in the result is 3, because the CR
    // added before the LF is not counted; in the UTF-8 input it is also byte 3, as é takes two
    // bytes.
    const std::vector<codepage::Replacement> expected{{0, 1, U'é'}, {2, 2, U'ß'}};
    EXPECT_EQ(replaced, expected);

    // Emptied so that the check below speaks for the raw call alone.
    replaced.clear();
    EXPECT_EQ(sendtool::SignText("\xE9\xDF?", false, &replaced), "\xE9\xDF?");
    EXPECT_TRUE(replaced.empty());

    // A byte-order mark is no character: nothing was replaced.
    EXPECT_EQ(sendtool::SignText("\xEF\xBB\xBF" "A", true, &replaced), "A");
    EXPECT_TRUE(replaced.empty());
}

struct NoteCase {
    const char* name;
    std::string utf8;  // the text whose replacements are noted
    // Empty optional, not an empty string, when nothing was replaced.
    std::optional<std::string> note;
};

void PrintTo(const NoteCase& row, std::ostream* out) {
    *out << row.name;
}

class ReplacementNoteTest : public testing::TestWithParam<NoteCase> {};

TEST_P(ReplacementNoteTest, NamesWhatWasReplaced) {
    std::vector<codepage::Replacement> replaced;
    (void)sendtool::SignText(GetParam().utf8, true, &replaced);
    EXPECT_EQ(sendtool::ReplacementNote(replaced), GetParam().note);
}

// The count takes in repeats, the list does not: "ééßé😀" gives 5 characters but three pairs. Five
// different characters are listed in full; a sixth turns the rest into "…". FF and FE both decode
// to U+FFFD, hence two counted and one pair.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplacementNoteTest,
    testing::Values(
        NoteCase{"NoneReplaced", "Привет, «мир» — №1…\r\n", std::nullopt},
        NoteCase{"One", "café", "1 character replaced to fit the sign: \"é\" → \"e\""},
        NoteCase{"EachOnceButCountedAll", "ééßé😀",
                 "5 characters replaced to fit the sign: \"é\" → \"e\", \"ß\" → \"ss\", "
                 "\"😀\" → \"?\""},
        NoteCase{"FiveThenMore", "ąćęłńóśźż",
                 "9 characters replaced to fit the sign: \"ą\" → \"a\", \"ć\" → \"c\", "
                 "\"ę\" → \"e\", \"ł\" → \"l\", \"ń\" → \"n\", …"},
        NoteCase{"FiveExactly", "ąćęłń",
                 "5 characters replaced to fit the sign: \"ą\" → \"a\", \"ć\" → \"c\", "
                 "\"ę\" → \"e\", \"ł\" → \"l\", \"ń\" → \"n\""},
        NoteCase{"CodePageOwnFormsShownAsCharacters", "―⋯",
                 "2 characters replaced to fit the sign: \"―\" → \"—\", \"⋯\" → \"…\""},
        // What shows nothing or would turn the line around is named by its number.
        NoteCase{"InvisibleByNumber", "a\u2009b\u202Ec\u0085",
                 "3 characters replaced to fit the sign: U+2009 → \" \", U+202E → \"?\", "
                 "U+0085 → \"?\""},
        NoteCase{"BrokenBytes", "x\xFF\xFE",
                 "2 characters replaced to fit the sign: \"\uFFFD\" → \"?\""}),
    [](const testing::TestParamInfo<NoteCase>& row) { return std::string(row.param.name); });

// Gives the message, or a fixed text when nothing is thrown, so one comparison covers both
// outcomes.
std::string ErrorOf(const std::string& input, bool utf8) {
    try {
        (void)sendtool::SignText(input, utf8);
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(SignTextTest, TextBeyondTheEditorsCapacityIsRefused) {
    // The limit is inclusive and holds for the text after its line breaks have grown.
    constexpr std::size_t kMax = stream::kMaxTextBytes;
    EXPECT_EQ(ErrorOf(std::string(kMax, 'a'), false), "(no error)");
    EXPECT_EQ(ErrorOf(std::string(kMax + 1, 'a'), true), "Text exceeds memo capacity");
    // Line breaks grow the text: half the capacity of lone LFs fills it exactly.
    EXPECT_EQ(ErrorOf(std::string(kMax / 2, '\n'), false), "(no error)");
    EXPECT_EQ(ErrorOf(std::string(kMax / 2 + 1, '\n'), false), "Text exceeds memo capacity");
}

// The last number is the count less 509: for 1000 characters, 1000 - 509 = 491.
TEST(CutWarningTest, NamesWhatTheSignWillNotShow) {
    EXPECT_EQ(sendtool::CutWarning(0), std::nullopt);
    EXPECT_EQ(sendtool::CutWarning(509), std::nullopt);
    EXPECT_EQ(sendtool::CutWarning(510),
              "the text has 510 characters; the sign shows the first 509 and not the last 1");
    EXPECT_EQ(sendtool::CutWarning(1000),
              "the text has 1000 characters; the sign shows the first 509 and not the last 491");
}

class ReadInputTest : public testing::Test {
protected:
    static std::optional<std::string> Read(const std::string& file, std::size_t maxBytes) {
        // The callback answers true to every call, so these tests cover no other answer.
        return sendtool::ReadInput(file, maxBytes, [](int) { return true; });
    }

    // GoogleTest builds a new fixture for each test, so no two tests share this object.
    sendtest::TempFolder dir_;
};

TEST_F(ReadInputTest, StopsAtTheFirstZeroByteAndOneBytePastTheBound) {
    EXPECT_EQ(Read(dir_.File("zero.txt", Bytes("AB\0CD", 5)), 100), "AB");
    // The fifth byte tells a text that is too long from one that just fits, like the four bytes
    // below.
    EXPECT_EQ(Read(dir_.File("long.txt", "0123456789"), 4), "01234");
    EXPECT_EQ(Read(dir_.File("fits.txt", "0123"), 4), "0123");
    EXPECT_EQ(Read(dir_.File("empty.txt", ""), 4), "");
}

// What a C runtime's text mode would change: CR LF made LF, Ctrl+Z the end of the text.
TEST_F(ReadInputTest, GivesTheBytesAsTheyAre) {
    // Holds no zero byte, since reading would stop there.
    const std::string bytes = "A\r\nB\x1A\r\r\nC\n\xFF\r";
    EXPECT_EQ(Read(dir_.File("crlf.txt", bytes), 100), bytes);
}

TEST_F(ReadInputTest, MissingFileIsReported) {
    const std::string missing = (dir_.Path() / "missing.txt").string();
    EXPECT_EQ(sendtest::ReadError(missing),
              "Cannot open file " + missing + " (No such file or directory)");
}

}  // namespace
