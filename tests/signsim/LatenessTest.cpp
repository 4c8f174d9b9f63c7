// The reader's own lateness: when its waits end, how late it woke, and which merged frames are
// put down to it rather than to the sender. Pure logic on a clock the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FrameSplitter.h"
#include "UploadDecoder.h"
#include "WaitPlan.h"

namespace signsim {
namespace {

using namespace std::chrono_literals;

// One wait: the splitter's deadline going in, when the wait is to end, when it ended, and how
// late that was. Times in microseconds.
struct Wait {
    std::optional<int> deadline;
    int end;
    int woke;
    int late;
};

struct PlanCase {
    const char* name;
    std::vector<Wait> waits;  // one after the other, from a start at 0
};

class WaitPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(WaitPlanTest, EndsWaitsAndMeasuresLateness) {
    WaitPlan plan(10ms, 300ms, Micros{0});  // frame pause 10 ms, upload pause 300 ms
    for (const Wait& wait : GetParam().waits) {
        const std::optional<Micros> deadline =
            wait.deadline ? std::optional(Micros{*wait.deadline}) : std::nullopt;
        const Micros end = plan.End(deadline);
        EXPECT_EQ(end, Micros{wait.end});
        EXPECT_EQ(plan.Woke(end, Micros{wait.woke}), Micros{wait.late});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, WaitPlanTest,
    ::testing::Values(
        PlanCase{"NothingOpenWaitsAnUploadPause",
                 {{std::nullopt, 300'000, 300'000, 0}, {std::nullopt, 600'000, 600'020, 20}}},
        PlanCase{"BytesEndAWaitEarlyAndOnTime",
                 {{std::nullopt, 300'000, 120'000, 0}, {std::nullopt, 420'000, 125'000, 0}}},
        PlanCase{"ANearDeadlineIsKept", {{3'000, 3'000, 3'000, 0}, {7'000, 7'000, 7'400, 400}}},
        PlanCase{"AFarDeadlineIsWatchedEveryHalfFramePause",
                 {{1'000'000, 5'000, 5'000, 0}, {1'000'000, 10'000, 47'000, 37'000}}},
        PlanCase{"APassedDeadlineCountsFromItself", {{2'000, 2'000, 30'000, 28'000}}}),
    [](const auto& row) { return std::string(row.param.name); });

// The reading loop on the test's clock: bytes come on the line at given moments, and the thread
// cannot run during stalls. It wakes when its wait ends or bytes are there, as soon as it can
// run, and takes everything there in one read, as a pseudo-terminal hands it over.
struct OnTheLine {
    int ms;
    std::string bytes;
};

struct Stall {
    int fromMs;
    int toMs;
};

DecodedUpload ReadOneUpload(const std::vector<OnTheLine>& line, const std::vector<Stall>& stalls) {
    FrameSplitter splitter(10ms, 300ms);
    WaitPlan plan(10ms, 300ms, Micros{0});
    std::size_t next = 0;  // the first bytes not yet read
    Micros now{0};
    for (;;) {
        const Micros end = plan.End(splitter.NextDeadline());
        Micros wake = end;
        if (next < line.size()) {
            wake = std::min(end, std::max(Micros{std::chrono::milliseconds{line[next].ms}}, now));
        }
        for (const Stall& stall : stalls) {
            if (wake >= Micros{stall.fromMs * 1000} && wake < Micros{stall.toMs * 1000}) {
                wake = Micros{stall.toMs * 1000};
            }
        }
        now = wake;
        const Micros late = plan.Woke(end, now);
        std::string bytes;
        for (; next < line.size() && Micros{std::chrono::milliseconds{line[next].ms}} <= now;
             ++next) {
            bytes += line[next].bytes;
        }
        for (const SplitEvent& event :
             bytes.empty() ? splitter.Idle(now) : splitter.Arrive(bytes, now, late)) {
            if (const auto* upload = std::get_if<UploadDone>(&event)) {
                return DecodeUpload(stream::Edition::D, upload->frames, upload->overlong,
                                    upload->late);
            }
        }
    }
}

TEST(Lateness, MergesTheReaderCausedArePutDownToIt) {
    // Edition D, "ABCDEFGH": one frame every 30 ms, but the sender wrote C and D at once; the
    // reader could not run from 235 to 285 ms, while F and G came.
    const std::vector<OnTheLine> line = {
        {0, "0"},    {30, "0"},  {60, "0"},  {90, "8"},  {120, "A"}, {150, "B"},
        {180, "CD"}, {210, "E"}, {240, "F"}, {270, "G"}, {300, "H"},
    };
    const DecodedUpload upload = ReadOneUpload(line, {{235, 285}});

    EXPECT_EQ(upload.text, "ABCDEFGH");
    EXPECT_EQ(upload.anomalies,
              (std::vector<std::string>{
                  "frame 7 holds 2 bytes: frames merged",
                  // Due at 235 ms: the end of its wait, half a frame pause after it last woke.
                  "frame 9 holds 2 bytes: frames merged while the simulator was 50 ms late",
                  "too few frames: 10 of 513"}));
}

TEST(Lateness, AStallBetweenFramesMergesNothingAndIsNotMentioned) {
    const std::vector<OnTheLine> line = {{0, "0"}, {30, "0"}, {60, "0"}, {90, "1"}, {120, "A"}};
    const DecodedUpload upload = ReadOneUpload(line, {{95, 115}});

    EXPECT_EQ(upload.text, "A");
    EXPECT_EQ(upload.anomalies, std::vector<std::string>{"too few frames: 5 of 513"});
}

}  // namespace
}  // namespace signsim
