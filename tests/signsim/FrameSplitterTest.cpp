/*
 * Feeds a FrameSplitter with timed reads and compares the frames and uploads it reports. Time is
 * passed in as plain numbers, so nothing sleeps and exact limits can be tested on both sides.
 * Arrive, Idle and Finish each return the events they complete; the tests join these in call
 * order, usually as short strings, and compare the whole list. Besides the cutting at pauses, the
 * tests cover the next deadline, the size limit of a frame and the marking of reads that came
 * late.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "FrameSplitter.h"

namespace signsim {
namespace {

using std::chrono::milliseconds;

struct Arrival {
    int ms;
    std::string bytes;
};

struct SplitCase {
    const char* name;
    std::vector<Arrival> arrivals;
    // Counted on the same clock as the arrivals, not from the last one.
    int idleMs;  // then silence up to here; negative: the input ends instead
    // Frames as "index:bytes@ms since the upload's first byte", an ended upload as "U<frames>".
    std::vector<std::string> events;
};

// Appends to out, so the events of successive calls stay in one ordered list. Times are held in
// microseconds; dividing by 1000 gives whole milliseconds and drops any remainder.
void Describe(const std::vector<SplitEvent>& events, std::vector<std::string>& out) {
    for (const SplitEvent& event : events) {
        if (const auto* frame = std::get_if<FrameDone>(&event)) {
            out.push_back(std::to_string(frame->index) + ":" + frame->bytes + "@" +
                          std::to_string(frame->sinceUpload.count() / 1000));
        } else {
            // What is not a FrameDone must be an UploadDone here; std::get throws on any other
            // alternative.
            out.push_back("U" + std::to_string(std::get<UploadDone>(event).frames.size()));
        }
    }
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, CutsAtPauses) {
    FrameSplitter splitter;  // 10 ms between frames, more than 1 s between uploads
    std::vector<std::string> events;
    for (const Arrival& arrival : GetParam().arrivals) {
        Describe(splitter.Arrive(arrival.bytes, milliseconds{arrival.ms}), events);
    }
    // Exactly one closing call is made. Idle closes only what its time allows, while Finish closes
    // an open frame and upload however short the silence was.
    Describe(
        GetParam().idleMs >= 0 ? splitter.Idle(milliseconds{GetParam().idleMs}) : splitter.Finish(),
        events);
    EXPECT_EQ(events, GetParam().events);
}

// The two limits differ at equality: a gap of exactly 10 ms ends a frame, but an upload ends only
// after more than 1000 ms. Both count from the last read, not the first: in OneFrameInTwoReads
// that is 9, so idling to 1010 gives 1001 ms and ends the upload. A frame is reported before the
// upload it closes with, and numbering restarts at 1 in the next upload, as
// LongerPauseStartsAnUpload shows.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, SplitTest,
    ::testing::Values(
        SplitCase{"OneFrameInTwoReads", {{0, "2"}, {9, "55"}}, 1010, {"1:255@0", "U1"}},
        SplitCase{"PauseOf10MsEndsAFrame", {{0, "0"}, {10, "1"}}, 1011, {"1:0@0", "2:1@10", "U2"}},
        SplitCase{"FrameEndsAfterItsPause", {{0, "0"}, {30, "A"}}, 40, {"1:0@0", "2:A@30"}},
        SplitCase{"FrameOpenBeforeItsPause", {{0, "0"}, {30, "A"}}, 39, {"1:0@0"}},
        SplitCase{"UploadOpenAtExactly1s", {{0, "A"}}, 1000, {"1:A@0"}},
        SplitCase{
            "PauseOf1sKeepsTheUpload", {{0, "0"}, {1000, "1"}}, 2001, {"1:0@0", "2:1@1000", "U2"}},
        SplitCase{"LongerPauseStartsAnUpload",
                  {{0, "0"}, {1001, "1"}},
                  2002,
                  {"1:0@0", "U1", "1:1@0", "U1"}},
        SplitCase{"EndOfInputClosesAll", {{0, "0"}, {30, "AB"}}, -1, {"1:0@0", "2:AB@30", "U2"}},
        SplitCase{"NothingArrived", {}, 5000, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Calls build on each other: the read at 100 ms sets the frame deadline to 110 ms, and closing
// that frame uncovers the upload's deadline.
TEST(SplitTest, DeadlinesFollowTheOpenFrameAndUpload) {
    FrameSplitter splitter(milliseconds{10}, milliseconds{1000});
    EXPECT_EQ(splitter.NextDeadline(), std::nullopt);
    splitter.Arrive("0", milliseconds{100});
    EXPECT_EQ(splitter.NextDeadline(), Micros{110'000});
    splitter.Idle(milliseconds{110});
    // 100 ms plus 1000 ms plus one microsecond: the upload pause must be exceeded, so waking at
    // exactly 1,100,000 would be too early to end it.
    EXPECT_EQ(splitter.NextDeadline(), Micros{1'100'001});
    splitter.Idle(Micros{1'100'001});
    EXPECT_EQ(splitter.NextDeadline(), std::nullopt);
}

struct KeptFrame {
    std::string bytes;
    std::uint64_t dropped;
};

TEST(SplitTest, KeepsAFrameUpTo4096BytesAndCountsTheRest) {
    FrameSplitter splitter;
    std::vector<SplitEvent> events;
    // Gathers the events of all calls, since a frame is reported only by a later call than the one
    // that brought its last bytes.
    const auto take = [&events](std::vector<SplitEvent> more) {
        events.insert(events.end(), more.begin(), more.end());
    };
    // Frame 1: 6010 bytes in three reads; frame 2: exactly 4096; frame 3: 4097 in one read.
    take(splitter.Arrive(std::string(3000, 'A'), milliseconds{0}));
    // Gaps of 5 and 4 ms keep these reads in the first frame. The limit falls inside this one:
    // 1096 bytes fill the frame to 4096 and 1904 are dropped.
    take(splitter.Arrive(std::string(3000, 'B'), milliseconds{5}));
    // Arrives when the frame is already full, so all 10 bytes are dropped, making 1914. The read
    // still belongs to the frame and must not start a new one.
    take(splitter.Arrive(std::string(10, 'C'), milliseconds{9}));
    take(splitter.Arrive(std::string(4000, 'D'), milliseconds{30}));
    take(splitter.Arrive(std::string(96, 'E'), milliseconds{31}));
    // A single read over the limit is cut as well: 4096 bytes kept, one dropped.
    take(splitter.Arrive(std::string(4097, 'F'), milliseconds{60}));
    // The next upload starts afresh.
    take(splitter.Arrive("G", milliseconds{2000}));
    take(splitter.Finish());

    std::vector<KeptFrame> frames;
    std::vector<UploadDone> uploads;
    for (SplitEvent& event : events) {
        if (auto* frame = std::get_if<FrameDone>(&event)) {
            frames.push_back({frame->bytes, frame->dropped});
        } else {
            uploads.push_back(std::get<UploadDone>(std::move(event)));
        }
    }
    // An ASSERT, because the lines below index into the vector.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].bytes, std::string(3000, 'A') + std::string(1096, 'B'));
    EXPECT_EQ(frames[0].dropped, 1914u);
    EXPECT_EQ(frames[1].bytes, std::string(4000, 'D') + std::string(96, 'E'));
    EXPECT_EQ(frames[1].dropped, 0u);
    EXPECT_EQ(frames[2].bytes, std::string(4096, 'F'));
    EXPECT_EQ(frames[2].dropped, 1u);
    EXPECT_EQ(frames[3].bytes, "G");
    EXPECT_EQ(frames[3].dropped, 0u);

    ASSERT_EQ(uploads.size(), 2u);
    ASSERT_EQ(uploads[0].frames.size(), 3u);
    EXPECT_EQ(uploads[0].frames[0], frames[0].bytes);
    EXPECT_EQ(uploads[0].frames[2], frames[2].bytes);
    // Frame numbers count from 1, while the vector is indexed from 0: numbers 1 and 3 are
    // frames[0] and frames[2]. The second frame, at exactly 4096 bytes, is not listed.
    EXPECT_EQ(uploads[0].overlong, (std::vector<int>{1, 3}));
    EXPECT_EQ(uploads[1].frames, std::vector<std::string>{"G"});
    // The list belongs to one upload and must not carry over to the next.
    EXPECT_EQ(uploads[1].overlong, std::vector<int>{});
}

// A read by a reader that woke late: `lateMs` after the end of the wait it had set.
struct LateArrival {
    int ms;
    std::string bytes;
    int lateMs;
};

struct LateCase {
    const char* name;
    std::vector<LateArrival> arrivals;  // then the input ends
    // Frames as "index:bytes", " late <ms>" added when marked; an ended upload as "U<frames>",
    // each frame it lists as late as " <number>:<ms>".
    std::vector<std::string> events;
};

// Shows lateness from both places that report it, the frame's own event and the list in its
// upload's event, so a case fails if the two disagree with what it expects.
void DescribeLate(const std::vector<SplitEvent>& events, std::vector<std::string>& out) {
    for (const SplitEvent& event : events) {
        if (const auto* frame = std::get_if<FrameDone>(&event)) {
            out.push_back(std::to_string(frame->index) + ":" + frame->bytes);
            if (frame->late > Micros{0}) {
                // Extends the entry just pushed, so the push has to come first.
                out.back() += " late " + std::to_string(frame->late.count() / 1000);
            }
        } else {
            const auto& upload = std::get<UploadDone>(event);
            out.push_back("U" + std::to_string(upload.frames.size()));
            for (const LateFrame& late : upload.late) {
                out.back() += " " + std::to_string(late.number) + ":" +
                              std::to_string(late.by.count() / 1000);
            }
        }
    }
}

class LateSplitTest : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateSplitTest, MarksTheFramesOfLateReads) {
    FrameSplitter splitter;  // 10 ms between frames, more than 1 s between uploads
    std::vector<std::string> events;
    for (const LateArrival& arrival : GetParam().arrivals) {
        DescribeLate(
            splitter.Arrive(arrival.bytes, milliseconds{arrival.ms}, milliseconds{arrival.lateMs}),
            events);
    }
    DescribeLate(splitter.Finish(), events);
    EXPECT_EQ(events, GetParam().events);
}

// Lateness counts only beyond the 10 ms frame pause: 10 leaves a frame unmarked, 11 marks it with
// the full 11. A late read marks the frame its bytes go into, whether it starts that frame or
// joins it, and the largest value wins: 25 then 15 gives 25. The frame before a late read stays
// unmarked, and a new upload starts with an empty list.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, LateSplitTest,
    ::testing::Values(
        LateCase{"OnTime", {{0, "A", 0}, {30, "B", 0}}, {"1:A", "2:B", "U2"}},
        LateCase{"LateReadMarksTheFrameItStarts",
                 {{0, "A", 0}, {65, "BC", 35}},
                 {"1:A", "2:BC late 35", "U2 2:35"}},
        LateCase{"AFramePauseLateIsOnTime", {{0, "A", 0}, {40, "BC", 10}}, {"1:A", "2:BC", "U2"}},
        LateCase{"MoreThanAFramePauseLate",
                 {{0, "A", 0}, {41, "BC", 11}},
                 {"1:A", "2:BC late 11", "U2 2:11"}},
        LateCase{
            "LateReadJoiningAnOpenFrame", {{0, "A", 0}, {5, "B", 20}}, {"1:AB late 20", "U1 1:20"}},
        LateCase{"TheLatestReadOfAFrameCounts",
                 {{0, "A", 25}, {5, "B", 15}},
                 {"1:AB late 25", "U1 1:25"}},
        LateCase{"OnlyTheFramesOfLateReads",
                 {{0, "0", 0}, {30, "A", 30}, {60, "B", 0}, {90, "C", 12}},
                 {"1:0", "2:A late 30", "3:B", "4:C late 12", "U4 2:30 4:12"}},
        LateCase{"TheNextUploadStartsOnTime",
                 {{0, "A", 30}, {2000, "B", 0}},
                 {"1:A late 30", "U1 1:30", "1:B", "U1"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace signsim
