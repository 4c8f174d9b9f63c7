/*
 * Takes the frames a loader would send, spoils them where a case asks for it, and checks what
 * DecodeUpload makes of them. FrameSequence supplies the clean frames, the case's edit changes
 * them, and the result is compared in length, speed, text, frame count and anomalies. The decoder
 * carries on after a fault, so a spoiled stream expects both a result and a list of messages. A
 * separate test covers the limit on listed messages, and a second table covers ParseDecimal, which
 * refuses spare zeros, plus signs and blanks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FrameSequence.h"
#include "Letters.h"
#include "UploadDecoder.h"

namespace signsim {
namespace {

using stream::Edition;
using stream::FrameSequence;

// The bytes 1 to 255 in order, CR LF among them.
std::string EveryByte() {
    // The counter is an int because an 8-bit one could never exceed 255 and the loop would not
    // end. The text is 255 bytes long, which is also the most that the first count of edition S
    // may hold alone.
    std::string text;
    for (int byte = 1; byte <= 255; ++byte) {
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

using Edit = void (*)(std::vector<std::string>&);

// One stream: how it is made, how it is spoiled, and what must come out. An empty length or speed
// means that it could not be read or, for the speed, that the edition sends none. Cut and late
// frames are named beside the stream, because the bytes alone cannot show either; their numbers
// start at 1 and apply after the edit.
struct DecodeCase {
    const char* name;
    Edition edition;
    std::string sent;    // the text the loader's stream is made from
    std::int32_t speed;  // edition S
    Edit edit;           // what goes wrong on the way, if anything
    // Wider than the counts it is made from, as two counts near 2147483647 would overflow 32 bits
    // when added.
    std::optional<std::int64_t> length;
    std::optional<std::int32_t> expectedSpeed;
    std::string text;
    // Counted as they arrive, after the edit: merging two of 513 leaves 512.
    int frames;
    std::vector<std::string> anomalies;
    std::vector<int> overlong = {};    // frames cut to their first 4096 bytes on the way
    std::vector<LateFrame> late = {};  // frames the reader took off the line late
};

// In edition D frames 1 to 4 are the header, so this joins the two letters of "AB". The frames
// behind them move down by one number.
void MergeFrames5And6(std::vector<std::string>& f) {
    f[4] += f[5];
    f.erase(f.begin() + 5);
}
// Shifts the header of edition D: "0", "0", "0", "2" becomes "00", "0", "2", and the letter A is
// then read as the units. That loses the length, and the text starts with the B now in frame 5.
void MergeFrames1And2(std::vector<std::string>& f) {
    f[0] += f[1];
    f.erase(f.begin() + 1);
}
// Leaves the header, both letters and some padding, so the frame count is the only thing wrong.
void Keep100(std::vector<std::string>& f) {
    f.resize(100);
}
// Edition S loses its speed, which is frame 3, but keeps both counts, so the length 2 + 0 is still
// known.
void Keep2(std::vector<std::string>& f) {
    f.resize(2);
}
// Blanks are valid padding, so the surplus itself is the one anomaly.
void TwoMore(std::vector<std::string>& f) {
    f.insert(f.end(), 2, " ");
}
// Edition S adds its two counts. 300 is reported as too large for the first one but still used:
// 300 + 0 makes the text "AB" and 298 blanks.
void FirstCount300(std::vector<std::string>& f) {
    f[0] = "300";
}
// A second count other than 0 belongs only after a full first count of 255. It is added all the
// same, 2 + 5 = 7, so five blanks of padding join the text.
void SecondCount5(std::vector<std::string>& f) {
    f[1] = "5";
}
// The opening "0" of edition D carries no part of the length, so the rest decodes as usual.
void FirstFrame1(std::vector<std::string>& f) {
    f[0] = "1";
}
// Frame 3 holds the tens in edition D. The value is reported but used: 0 * 100 + 12 * 10 + 2 =
// 122, so 120 blanks follow "AB".
void Tens12(std::vector<std::string>& f) {
    f[2] = "12";
}
// Frame 4 holds the units in edition D. Without them there is no length and so no end of the text,
// and the padding is returned with it.
void NegativeUnits(std::vector<std::string>& f) {
    f[3] = "-2";
}
// Costs edition S only its speed; the counts in frames 1 and 2 still give the length.
void SpeedNotDecimal(std::vector<std::string>& f) {
    f[2] = "3x";
}
// Refused although a 3 could be read from it, just as ParseDecimal refuses "00" below.
void SpeedLeadingZero(std::vector<std::string>& f) {
    f[2] = "03";
}
// The text "AB" ends with frame 6 in edition D, so frame 11 is padding and must be a blank.
void Frame11IsZ(std::vector<std::string>& f) {
    f[10] = "Z";
}
// Serves two cases. Marked as cut, the frame counts as longer than 4096 bytes; unmarked, it is a
// whole frame of exactly that size and is reported as merged.
void Frame7Of4096Blanks(std::vector<std::string>& f) {
    f[6] = std::string(4096, ' ');
}
// One byte over the limit, so it is reported as too long without being marked as cut.
void Frame7Of4097Blanks(std::vector<std::string>& f) {
    f[6] = std::string(4097, ' ');
}
// Follows the last of 513 frames, so both its size and the surplus frame are reported.
void Frame514Of4096Blanks(std::vector<std::string>& f) {
    f.push_back(std::string(4096, ' '));
}
// Draws two messages, one for the size and one for not being "0". The second quotes 64 bytes and
// then gives the full size.
void Frame1Of4096Zeros(std::vector<std::string>& f) {
    f[0] = std::string(4096, '0');
}
// Frame 4 is the first character frame of edition S. The length counts bytes, not frames, so a
// length of 2 ends the text inside this frame, after "Ax". The rest of it and the B in frame 5
// then lie after the text and are reported as not blank.
void Frame4IsAAndXs(std::vector<std::string>& f) {
    f[3] = "A" + std::string(4095, 'x');
}

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesTheStream) {
    const DecodeCase& c = GetParam();
    FrameSequence sequence;
    sequence.Prepare(c.edition, c.sent, c.speed);
    std::vector<std::string> frames;
    // Frames are numbered from 1 but stored from 0: frame k is frames[k - 1], which is why the
    // edits above use an index one lower than their names.
    for (int k = 1; k <= sequence.FrameTotal(); ++k) {
        frames.push_back(sequence.FrameFor(k));
    }
    if (c.edit != nullptr) {
        c.edit(frames);
    }

    const DecodedUpload upload = DecodeUpload(c.edition, frames, c.overlong, c.late);

    EXPECT_EQ(upload.edition, c.edition);
    EXPECT_EQ(upload.length, c.length);
    EXPECT_EQ(upload.speed, c.expectedSpeed);
    EXPECT_EQ(upload.text, c.text);
    EXPECT_EQ(upload.frames, c.frames);
    EXPECT_EQ(upload.anomalies, c.anomalies);
}

// The character part of a whole stream: 513 frames less 4 of header are 509, and the letters take
// two of them.
const std::string kAbThenBlanks = "AB" + std::string(507, ' ');

// The header takes 4 of 513 frames in edition D and 3 of 512 in edition S, which leaves 509
// characters in both. A longer text is cut there, but the length still tells the full count, such
// as 600. Edition S splits lengths above 255, so 300 goes out as 255 and 45. Lateness counts only
// for a frame that is itself merged: frame 5 at 45900 microseconds is reported as 45 ms, rounded
// down, while late frames 4 and 6 leave the message as it was.
INSTANTIATE_TEST_SUITE_P(
    Streams, DecodeTest,
    ::testing::Values(
        // Whole streams as the loader sends them.
        DecodeCase{"D_TwoLetters", Edition::D, "AB", 0, nullptr, 2, std::nullopt, "AB", 513, {}},
        DecodeCase{"C_TwoLetters", Edition::C, "AB", 0, nullptr, 2, std::nullopt, "AB", 513, {}},
        DecodeCase{"D_345",
                   Edition::D,
                   Letters(345),
                   0,
                   nullptr,
                   345,
                   std::nullopt,
                   Letters(345),
                   513,
                   {}},
        DecodeCase{"S_Speed3_TwoLetters", Edition::S, "AB", 3, nullptr, 2, 3, "AB", 512, {}},
        DecodeCase{"S_300", Edition::S, Letters(300), 5, nullptr, 300, 5, Letters(300), 512, {}},
        DecodeCase{"D_Empty", Edition::D, "", 0, nullptr, 0, std::nullopt, "", 513, {}},
        DecodeCase{"S_Empty", Edition::S, "", 4, nullptr, 0, 4, "", 512, {}},
        DecodeCase{"D_EveryByte",
                   Edition::D,
                   EveryByte(),
                   0,
                   nullptr,
                   255,
                   std::nullopt,
                   EveryByte(),
                   513,
                   {}},
        DecodeCase{"C_EveryByte",
                   Edition::C,
                   EveryByte(),
                   0,
                   nullptr,
                   255,
                   std::nullopt,
                   EveryByte(),
                   513,
                   {}},
        DecodeCase{
            "S_EveryByte", Edition::S, EveryByte(), 1, nullptr, 255, 1, EveryByte(), 512, {}},
        DecodeCase{"S_256", Edition::S, Letters(256), 2, nullptr, 256, 2, Letters(256), 512, {}},
        DecodeCase{"D_509",
                   Edition::D,
                   Letters(509),
                   0,
                   nullptr,
                   509,
                   std::nullopt,
                   Letters(509),
                   513,
                   {}},
        DecodeCase{"D_600_CutAt509",
                   Edition::D,
                   Letters(600),
                   0,
                   nullptr,
                   600,
                   std::nullopt,
                   Letters(509),
                   513,
                   {}},
        DecodeCase{
            "S_600_CutAt509", Edition::S, Letters(600), 6, nullptr, 600, 6, Letters(509), 512, {}},
        DecodeCase{"C_1000",
                   Edition::C,
                   Letters(1000),
                   0,
                   nullptr,
                   1000,
                   std::nullopt,
                   Letters(509),
                   513,
                   {}},
        DecodeCase{"S_NegativeSpeed", Edition::S, "AB", -2, nullptr, 2, -2, "AB", 512, {}},

        // Streams that went wrong on the way.
        DecodeCase{"D_MergedCharacters",
                   Edition::D,
                   "AB",
                   0,
                   MergeFrames5And6,
                   2,
                   std::nullopt,
                   "AB",
                   512,
                   {"frame 5 holds 2 bytes: frames merged", "too few frames: 512 of 513"}},
        // Merged while the reader ran late: put down to the reader, only in the frame it read late.
        DecodeCase{"D_MergedWhileLate",
                   Edition::D,
                   "AB",
                   0,
                   MergeFrames5And6,
                   2,
                   std::nullopt,
                   "AB",
                   512,
                   {"frame 5 holds 2 bytes: frames merged while the simulator was 45 ms late",
                    "too few frames: 512 of 513"},
                   {},
                   {{5, Micros{45'900}}}},
        DecodeCase{"D_MergedAnotherFrameLate",
                   Edition::D,
                   "AB",
                   0,
                   MergeFrames5And6,
                   2,
                   std::nullopt,
                   "AB",
                   512,
                   {"frame 5 holds 2 bytes: frames merged", "too few frames: 512 of 513"},
                   {},
                   {{4, Micros{30'000}}, {6, Micros{30'000}}}},
        DecodeCase{"D_LateNotMerged",
                   Edition::D,
                   "AB",
                   0,
                   nullptr,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {},
                   {},
                   {{5, Micros{45'000}}}},
        DecodeCase{"D_MergedHeader",
                   Edition::D,
                   "AB",
                   0,
                   MergeFrames1And2,
                   std::nullopt,
                   std::nullopt,
                   "B" + std::string(507, ' '),
                   512,
                   {"frame 1 is \"00\", not \"0\"", "header frame 4 is not a decimal count: \"A\"",
                    "too few frames: 512 of 513"}},
        DecodeCase{"D_CutShort",
                   Edition::D,
                   "AB",
                   0,
                   Keep100,
                   2,
                   std::nullopt,
                   "AB",
                   100,
                   {"too few frames: 100 of 513"}},
        DecodeCase{"S_CutInHeader",
                   Edition::S,
                   "AB",
                   3,
                   Keep2,
                   2,
                   std::nullopt,
                   "",
                   2,
                   {"too few frames: 2 of 512"}},
        DecodeCase{"C_TooMany",
                   Edition::C,
                   "AB",
                   0,
                   TwoMore,
                   2,
                   std::nullopt,
                   "AB",
                   515,
                   {"too many frames: 515 of 513"}},
        DecodeCase{"S_FirstCountAbove255",
                   Edition::S,
                   "AB",
                   3,
                   FirstCount300,
                   300,
                   3,
                   "AB" + std::string(298, ' '),
                   512,
                   {"first count 300 is above 255"}},
        DecodeCase{"S_SecondCountAfterShortFirst",
                   Edition::S,
                   "AB",
                   3,
                   SecondCount5,
                   7,
                   3,
                   "AB     ",
                   512,
                   {"second count 5 follows a first count of 2, below 255"}},
        DecodeCase{"D_FirstFrameNotZero",
                   Edition::D,
                   "AB",
                   0,
                   FirstFrame1,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {"frame 1 is \"1\", not \"0\""}},
        DecodeCase{"D_TensOutOfRange",
                   Edition::D,
                   "AB",
                   0,
                   Tens12,
                   122,
                   std::nullopt,
                   "AB" + std::string(120, ' '),
                   513,
                   {"tens 12 out of range 0..9"}},
        DecodeCase{"D_NegativeUnits",
                   Edition::D,
                   "AB",
                   0,
                   NegativeUnits,
                   std::nullopt,
                   std::nullopt,
                   kAbThenBlanks,
                   513,
                   {"header frame 4 is not a decimal count: \"-2\""}},
        DecodeCase{"S_SpeedNotDecimal",
                   Edition::S,
                   "AB",
                   3,
                   SpeedNotDecimal,
                   2,
                   std::nullopt,
                   "AB",
                   512,
                   {"header frame 3 is not decimal text: \"3x\""}},
        DecodeCase{"S_SpeedLeadingZero",
                   Edition::S,
                   "AB",
                   3,
                   SpeedLeadingZero,
                   2,
                   std::nullopt,
                   "AB",
                   512,
                   {"header frame 3 is not decimal text: \"03\""}},
        DecodeCase{"D_PaddingNotBlank",
                   Edition::D,
                   "AB",
                   0,
                   Frame11IsZ,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {"frame 11 after the text is not a blank: \"Z\""}},

        // Frames too long to keep whole: reported once each, the bytes kept still count.
        DecodeCase{"D_CutPadding",
                   Edition::D,
                   "AB",
                   0,
                   Frame7Of4096Blanks,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {"frame 7 holds more than 4096 bytes"},
                   {7}},
        DecodeCase{"D_PaddingLongerThanKept",
                   Edition::D,
                   "AB",
                   0,
                   Frame7Of4097Blanks,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {"frame 7 holds more than 4096 bytes"}},
        DecodeCase{"D_Padding4096NotCut",
                   Edition::D,
                   "AB",
                   0,
                   Frame7Of4096Blanks,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {"frame 7 holds 4096 bytes: frames merged"}},
        DecodeCase{"C_CutAfterTheLast",
                   Edition::C,
                   "AB",
                   0,
                   Frame514Of4096Blanks,
                   2,
                   std::nullopt,
                   "AB",
                   514,
                   {"frame 514 holds more than 4096 bytes", "too many frames: 514 of 513"},
                   {514}},
        DecodeCase{"D_CutHeader",
                   Edition::D,
                   "AB",
                   0,
                   Frame1Of4096Zeros,
                   2,
                   std::nullopt,
                   "AB",
                   513,
                   {"frame 1 holds more than 4096 bytes",
                    "frame 1 is \"" + std::string(64, '0') + "\"... (4096 bytes), not \"0\""},
                   {1}},
        DecodeCase{"S_CutCharacter",
                   Edition::S,
                   "AB",
                   3,
                   Frame4IsAAndXs,
                   2,
                   3,
                   "Ax",
                   512,
                   {"frame 4 holds more than 4096 bytes",
                    // One message quotes at most 64 bytes.
                    "frame 4 after the text is not a blank: \"A" + std::string(63, 'x') +
                        "\"... (4096 bytes)",
                    "frame 5 after the text is not a blank: \"B\""},
                   {4}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DecodeTest, ManyAnomaliesEndInACount) {
    // A writer without pauses between pairs of character frames.
    FrameSequence sequence;
    sequence.Prepare(Edition::D, Letters(509), 0);
    std::vector<std::string> frames;
    // The header stays unmerged, because a merge here would shift the counts and lose the length.
    for (int k = 1; k <= 4; ++k) {
        frames.push_back(sequence.FrameFor(k));
    }
    // Pairs run from 5 and 6 to 511 and 512, and 513 stays single: 254 * 2 + 1 = 509 characters.
    // The test for k < 513 keeps the last step from asking for a frame past the end.
    for (int k = 5; k <= 513; k += 2) {
        frames.push_back(sequence.FrameFor(k) + (k < 513 ? sequence.FrameFor(k + 1) : ""));
    }

    const DecodedUpload upload = DecodeUpload(Edition::D, frames);

    // Merging character frames loses no text, since their bytes are joined in order whatever the
    // size of each frame.
    EXPECT_EQ(upload.text, Letters(509));
    // Must stop the test on failure, as the indexes below need 21 entries: 20 messages and the
    // closing count.
    ASSERT_EQ(upload.anomalies.size(), 21u);
    EXPECT_EQ(upload.anomalies[0], "frame 5 holds 2 bytes: frames merged");
    // Frame 5 is the first merged one, so entry i is about frame 5 + i, and entry 19 about frame
    // 24.
    EXPECT_EQ(upload.anomalies[19], "frame 24 holds 2 bytes: frames merged");
    // 254 merged frames and the short count: 255 in all, 20 of them listed.
    EXPECT_EQ(upload.anomalies[20], "and 235 more anomalies");
}

// An empty value means that the text must be refused.
struct DecimalCase {
    const char* text;
    bool allowMinus;
    std::optional<std::int32_t> value;
};

class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTest, ReadsDecimalTextOnly) {
    EXPECT_EQ(ParseDecimal(GetParam().text, GetParam().allowMinus), GetParam().value);
}

// The limits are those of a 32-bit integer: 2147483647 is read, and one more is refused rather
// than wrapped. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an
// int before the minus is applied. A minus sign needs allowMinus, and even then "-0" and a lone
// "-" are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalTest,
    ::testing::Values(DecimalCase{"0", false, 0}, DecimalCase{"255", false, 255},
                      DecimalCase{"2147483647", false, 2147483647},
                      DecimalCase{"2147483648", false, std::nullopt},
                      DecimalCase{"-2147483648", true, -2147483647 - 1},
                      DecimalCase{"-2", true, -2}, DecimalCase{"-2", false, std::nullopt},
                      DecimalCase{"-0", true, std::nullopt}, DecimalCase{"-", true, std::nullopt},
                      DecimalCase{"", false, std::nullopt}, DecimalCase{"00", false, std::nullopt},
                      DecimalCase{"+3", true, std::nullopt}, DecimalCase{" 3", false, std::nullopt},
                      DecimalCase{"3 ", false, std::nullopt}));

}  // namespace
}  // namespace signsim
