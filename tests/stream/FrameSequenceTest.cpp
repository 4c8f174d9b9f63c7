/*
 * Checks the sequence of frames that uploads a text, one short string per frame, and the progress
 * message that goes with each frame. Prepare fixes the edition, text and speed, and the other
 * calls then answer for that upload, with frames numbered from 1. A table spells out whole streams
 * as a header, one frame per character and blanks up to a fixed total. Further tests cover the
 * progress text, frame numbers outside the upload, the header values and the reuse of one object
 * for a second upload.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FrameSequence.h"
#include "Letters.h"

namespace {

using stream::Edition;
using stream::FrameSequence;

// One upload and the stream it must give. `header`, `characters` and `blanks` together describe
// every frame, so a row leaves nothing unchecked.
struct StreamCase {
    const char* name;
    Edition edition;
    std::string text;
    // Expected in the stream only for Edition::S, as the last header frame. The D rows with speed
    // 9 have no 9 in their header.
    std::int32_t speed;
    // The expected stream: these header frames, one frame per character of `characters`, then
    // `blanks` frames of " "; `frameTotal` frames in all.
    std::vector<std::string> header;
    // Written out apart from `text` because the two differ once the text is longer than 509
    // characters.
    std::string characters;
    int blanks;
    // Repeats what the three fields above add up to, so that a slip in a row is caught before the
    // stream is blamed for it.
    int frameTotal;
};

// Joins the parts in the order they are sent: header, characters, blanks.
std::vector<std::string> ExpectedFrames(const StreamCase& c) {
    std::vector<std::string> frames = c.header;
    for (const char character : c.characters) {
        // Builds a string of exactly one byte, so bytes above 0x7F and CR or LF each remain a
        // frame of their own.
        frames.emplace_back(1, character);
    }
    frames.insert(frames.end(), c.blanks, " ");
    return frames;
}

class FrameStream : public testing::TestWithParam<StreamCase> {};

// Collects the whole stream first and then compares it frame by frame, so a failure names the
// frame's number.
TEST_P(FrameStream, EveryFrame) {
    const StreamCase& c = GetParam();
    const std::vector<std::string> expected = ExpectedFrames(c);
    // Tests the row, not the code under test. For "AB" in Edition::D that is 4 + 2 + 507 = 513.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.frameTotal)) << "bad test row";

    FrameSequence sequence;
    sequence.Prepare(c.edition, c.text, c.speed);
    // Must stop the test on a mismatch: the last loop indexes `frames` up to the expected size,
    // which is in range only if both totals agree.
    ASSERT_EQ(sequence.FrameTotal(), c.frameTotal);
    std::vector<std::string> frames;
    // Frame numbers start at 1, so frame k ends up at index k - 1; hence the i + 1 in the message
    // below.
    for (int k = 1; k <= sequence.FrameTotal(); ++k) {
        frames.push_back(sequence.FrameFor(k));
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(frames[i], expected[i]) << "frame " << i + 1;
    }
}

// Each stream carries 509 text positions after its header: 3 + 509 = 512 frames for Edition::S, 4
// + 509 = 513 for the other two. Edition::S splits the length into at most 255 and the rest, so
// 300 gives 255 and 45. The others send "0", hundreds, tens and units, where the hundreds are not
// cut to one digit: 1000 gives 10, 0, 0. In the line break rows the literal is split before "B"
// because "\x0AB" would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameStream,
    testing::Values(
        // Two letters.
        StreamCase{"D_AB", Edition::D, "AB", 9, {"0", "0", "0", "2"}, "AB", 507, 513},
        StreamCase{"C_AB", Edition::C, "AB", 9, {"0", "0", "0", "2"}, "AB", 507, 513},
        StreamCase{"S_AB_Speed3", Edition::S, "AB", 3, {"2", "0", "3"}, "AB", 507, 512},
        // Empty text: the header for length 0, then blanks only.
        StreamCase{"D_Empty", Edition::D, "", 9, {"0", "0", "0", "0"}, "", 509, 513},
        StreamCase{"C_Empty", Edition::C, "", 0, {"0", "0", "0", "0"}, "", 509, 513},
        StreamCase{"S_Empty", Edition::S, "", 5, {"0", "0", "5"}, "", 509, 512},
        // The digit split of the length.
        StreamCase{
            "D_L10", Edition::D, Letters(10), 0, {"0", "0", "1", "0"}, Letters(10), 499, 513},
        StreamCase{
            "D_L99", Edition::D, Letters(99), 0, {"0", "0", "9", "9"}, Letters(99), 410, 513},
        StreamCase{
            "C_L100", Edition::C, Letters(100), 0, {"0", "1", "0", "0"}, Letters(100), 409, 513},
        StreamCase{
            "D_L345", Edition::D, Letters(345), 0, {"0", "3", "4", "5"}, Letters(345), 164, 513},
        StreamCase{
            "C_L345", Edition::C, Letters(345), 0, {"0", "3", "4", "5"}, Letters(345), 164, 513},
        // The split count around 255.
        StreamCase{
            "S_L255", Edition::S, Letters(255), 1, {"255", "0", "1"}, Letters(255), 254, 512},
        StreamCase{
            "S_L256", Edition::S, Letters(256), 1, {"255", "1", "1"}, Letters(256), 253, 512},
        StreamCase{
            "S_L300", Edition::S, Letters(300), 7, {"255", "45", "7"}, Letters(300), 209, 512},
        // Exactly 509 characters: no blank at all.
        StreamCase{
            "D_L509", Edition::D, Letters(509), 0, {"0", "5", "0", "9"}, Letters(509), 0, 513},
        StreamCase{
            "C_L509", Edition::C, Letters(509), 0, {"0", "5", "0", "9"}, Letters(509), 0, 513},
        StreamCase{
            "S_L509", Edition::S, Letters(509), 2, {"255", "254", "2"}, Letters(509), 0, 512},
        // Longer texts are cut after the 509th character; the header keeps the full length.
        StreamCase{"D_L510",
                   Edition::D,
                   Letters(509) + "!",
                   0,
                   {"0", "5", "1", "0"},
                   Letters(509),
                   0,
                   513},
        StreamCase{
            "S_L510", Edition::S, Letters(509) + "!", 2, {"255", "255", "2"}, Letters(509), 0, 512},
        StreamCase{
            "D_L1000", Edition::D, Letters(1000), 0, {"0", "10", "0", "0"}, Letters(509), 0, 513},
        StreamCase{
            "C_L1000", Edition::C, Letters(1000), 0, {"0", "10", "0", "0"}, Letters(509), 0, 513},
        StreamCase{
            "S_L1000", Edition::S, Letters(1000), 4, {"255", "745", "4"}, Letters(509), 0, 512},
        // A line break is two character frames, CR then LF.
        StreamCase{"D_CrLf",
                   Edition::D,
                   "A\r\nB",
                   0,
                   {"0", "0", "0", "4"},
                   "A\x0D\x0A"
                   "B",
                   505,
                   513},
        StreamCase{"S_CrLf",
                   Edition::S,
                   "A\r\nB",
                   1,
                   {"4", "0", "1"},
                   "A\x0D\x0A"
                   "B",
                   505,
                   512},
        // A negative speed keeps its sign.
        StreamCase{"S_SpeedMinus2", Edition::S, "Hi", -2, {"2", "0", "-2"}, "Hi", 507, 512},
        StreamCase{"S_SpeedMinus15", Edition::S, "", -15, {"0", "0", "-15"}, "", 509, 512},
        // Windows-1251 bytes go out one byte per frame ("Привет", "Ёё№", 0x98, 0xFF).
        StreamCase{"D_Cyrillic",
                   Edition::D,
                   "\xCF\xF0\xE8\xE2\xE5\xF2",
                   0,
                   {"0", "0", "0", "6"},
                   "\xCF\xF0\xE8\xE2\xE5\xF2",
                   503,
                   513},
        StreamCase{"C_HighBytes",
                   Edition::C,
                   "\x80\x98\xA8\xB8\xB9\xFF",
                   0,
                   {"0", "0", "0", "6"},
                   "\x80\x98\xA8\xB8\xB9\xFF",
                   503,
                   513},
        StreamCase{"S_HighBytes",
                   Edition::S,
                   "\x80\x98\xA8\xB8\xB9\xFF",
                   3,
                   {"6", "0", "3"},
                   "\x80\x98\xA8\xB8\xB9\xFF",
                   503,
                   512}),
    [](const testing::TestParamInfo<StreamCase>& row) { return std::string(row.param.name); });

// A frame number and the exact message expected for it; the number may lie outside the upload.
struct ProgressCase {
    const char* name;
    Edition edition;
    int frame;
    const char* text;
};

class Progress : public testing::TestWithParam<ProgressCase> {};

// Text and speed are the same in every row, so only the edition and the frame number vary.
TEST_P(Progress, TextAfterFrame) {
    FrameSequence sequence;
    sequence.Prepare(GetParam().edition, "AB", 3);
    EXPECT_EQ(sequence.ProgressText(GetParam().frame), GetParam().text);
}

// The rows fit the frame number divided by 5, rounded down and held between 0 and 100: 37 gives 7,
// 499 gives 99, 500 gives 100. The frames after 500 stay at 100, and 0 or a negative number gives
// 0. Edition::C has its own wording, but its numbers match the others.
INSTANTIATE_TEST_SUITE_P(
    Table, Progress,
    testing::Values(ProgressCase{"S_1", Edition::S, 1, "Загружено 0 %"},
                    ProgressCase{"S_4", Edition::S, 4, "Загружено 0 %"},
                    ProgressCase{"S_5", Edition::S, 5, "Загружено 1 %"},
                    ProgressCase{"S_37", Edition::S, 37, "Загружено 7 %"},
                    ProgressCase{"S_499", Edition::S, 499, "Загружено 99 %"},
                    ProgressCase{"S_500", Edition::S, 500, "Загружено 100 %"},
                    ProgressCase{"S_512", Edition::S, 512, "Загружено 100 %"},
                    ProgressCase{"D_1", Edition::D, 1, "Загружено 0 %"},
                    ProgressCase{"D_4", Edition::D, 4, "Загружено 0 %"},
                    ProgressCase{"D_5", Edition::D, 5, "Загружено 1 %"},
                    ProgressCase{"D_37", Edition::D, 37, "Загружено 7 %"},
                    ProgressCase{"D_499", Edition::D, 499, "Загружено 99 %"},
                    ProgressCase{"D_500", Edition::D, 500, "Загружено 100 %"},
                    ProgressCase{"D_513", Edition::D, 513, "Загружено 100 %"},
                    ProgressCase{"C_1", Edition::C, 1, "Load 0 %"},
                    ProgressCase{"C_4", Edition::C, 4, "Load 0 %"},
                    ProgressCase{"C_5", Edition::C, 5, "Load 1 %"},
                    ProgressCase{"C_37", Edition::C, 37, "Load 7 %"},
                    ProgressCase{"C_499", Edition::C, 499, "Load 99 %"},
                    ProgressCase{"C_500", Edition::C, 500, "Load 100 %"},
                    ProgressCase{"C_513", Edition::C, 513, "Load 100 %"},
                    ProgressCase{"C_0", Edition::C, 0, "Load 0 %"},
                    ProgressCase{"D_Negative", Edition::D, -7, "Загружено 0 %"}),
    [](const testing::TestParamInfo<ProgressCase>& row) { return std::string(row.param.name); });

// Outside the upload the answer is an empty string, which a caller can tell from a blank frame, "
// ".
TEST(FrameSequence, NoFrameOutsideTheUpload) {
    for (const Edition edition : {Edition::S, Edition::D, Edition::C}) {
        FrameSequence sequence;
        sequence.Prepare(edition, "AB", 3);
        EXPECT_EQ(sequence.FrameFor(0), "");
        EXPECT_EQ(sequence.FrameFor(-1), "");
        // The first number past the end depends on the edition: 513 for Edition::S, 514 for the
        // other two.
        EXPECT_EQ(sequence.FrameFor(sequence.FrameTotal() + 1), "");
    }
}

TEST(FrameSequence, HeaderValues) {
    FrameSequence sequence;
    // One more than the first count can hold, so 256 must split into 255 and 1.
    sequence.Prepare(Edition::S, Letters(256), -2);
    EXPECT_EQ(sequence.TextLength(), 256);
    EXPECT_EQ(sequence.FirstCount(), 255);
    EXPECT_EQ(sequence.SecondCount(), 1);
    EXPECT_EQ(sequence.Speed(), -2);

    // The length stays 1000 although only 509 characters are sent, and the hundreds take the value
    // 10.
    sequence.Prepare(Edition::D, Letters(1000), 0);
    EXPECT_EQ(sequence.TextLength(), 1000);
    EXPECT_EQ(sequence.Hundreds(), 10);
    EXPECT_EQ(sequence.Tens(), 0);
    EXPECT_EQ(sequence.Units(), 0);

    // Three different digits, so that two of them swapped would show.
    sequence.Prepare(Edition::C, Letters(347), 0);
    EXPECT_EQ(sequence.Hundreds(), 3);
    EXPECT_EQ(sequence.Tens(), 4);
    EXPECT_EQ(sequence.Units(), 7);
}

// The first upload is longer, uses another edition and has another speed, so anything left over
// from it would show in the second.
TEST(FrameSequence, PrepareReplacesTheLastUpload) {
    FrameSequence sequence;
    sequence.Prepare(Edition::S, Letters(600), 9);
    sequence.Prepare(Edition::C, "AB", 0);
    EXPECT_EQ(sequence.FrameTotal(), 513);
    EXPECT_EQ(sequence.FrameFor(2), "0");
    EXPECT_EQ(sequence.FrameFor(4), "2");
    EXPECT_EQ(sequence.FrameFor(6), "B");
    // The first frame after 4 header frames and 2 characters. It must be blank even though the
    // earlier text had filled all its positions.
    EXPECT_EQ(sequence.FrameFor(7), " ");
    EXPECT_EQ(sequence.ProgressText(5), "Load 1 %");
}

}  // namespace
