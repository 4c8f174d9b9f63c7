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
    int idleMs;  // then silence up to here; negative: the input ends instead
    // Frames as "index:bytes@ms since the upload's first byte", an ended upload as "U<frames>".
    std::vector<std::string> events;
};

void Describe(const std::vector<SplitEvent>& events, std::vector<std::string>& out) {
    for (const SplitEvent& event : events) {
        if (const auto* frame = std::get_if<FrameDone>(&event)) {
            out.push_back(std::to_string(frame->index) + ":" + frame->bytes + "@" +
                          std::to_string(frame->sinceUpload.count() / 1000));
        } else {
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
    Describe(
        GetParam().idleMs >= 0 ? splitter.Idle(milliseconds{GetParam().idleMs}) : splitter.Finish(),
        events);
    EXPECT_EQ(events, GetParam().events);
}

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

TEST(SplitTest, DeadlinesFollowTheOpenFrameAndUpload) {
    FrameSplitter splitter(milliseconds{10}, milliseconds{1000});
    EXPECT_EQ(splitter.NextDeadline(), std::nullopt);
    splitter.Arrive("0", milliseconds{100});
    EXPECT_EQ(splitter.NextDeadline(), Micros{110'000});
    splitter.Idle(milliseconds{110});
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
    const auto take = [&events](std::vector<SplitEvent> more) {
        events.insert(events.end(), more.begin(), more.end());
    };
    // Frame 1: 6010 bytes in three reads; frame 2: exactly 4096; frame 3: 4097 in one read.
    take(splitter.Arrive(std::string(3000, 'A'), milliseconds{0}));
    take(splitter.Arrive(std::string(3000, 'B'), milliseconds{5}));
    take(splitter.Arrive(std::string(10, 'C'), milliseconds{9}));
    take(splitter.Arrive(std::string(4000, 'D'), milliseconds{30}));
    take(splitter.Arrive(std::string(96, 'E'), milliseconds{31}));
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
    EXPECT_EQ(uploads[0].overlong, (std::vector<int>{1, 3}));
    EXPECT_EQ(uploads[1].frames, std::vector<std::string>{"G"});
    EXPECT_EQ(uploads[1].overlong, std::vector<int>{});
}

}  // namespace
}  // namespace signsim
