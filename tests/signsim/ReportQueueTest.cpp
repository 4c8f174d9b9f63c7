// The queue between the reading and the writing thread: it keeps the order, never makes the
// reading side wait, and counts what it drops where the gap is.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ReportQueue.h"

namespace signsim {
namespace {

// Everything a closed queue hands out, each report as "<dropped before>:<report>", the end as
// "<dropped before>:end".
std::vector<std::string> TakeAll(ReportQueue& queue) {
    std::vector<std::string> taken;
    for (;;) {
        ReportQueue::Taken next = queue.Take();
        taken.push_back(std::to_string(next.droppedBefore) + ":" + next.report.value_or("end"));
        if (!next.report) {
            return taken;
        }
    }
}

TEST(ReportQueueTest, KeepsTheOrder) {
    ReportQueue queue(100);
    queue.Push("one");
    queue.Push("two");
    queue.PushAlways("three");
    queue.Close();
    EXPECT_EQ(TakeAll(queue), (std::vector<std::string>{"0:one", "0:two", "0:three", "0:end"}));
}

TEST(ReportQueueTest, DropsWhatDoesNotFitAndCountsItBeforeTheNextReportKept) {
    ReportQueue queue(10);  // bytes
    queue.Push("aaaa");
    queue.Push("bbbb");
    queue.Push("cccc");  // 12 bytes: dropped
    queue.Push("ddd");   // 11 bytes: dropped
    queue.Push("ee");    // 10 bytes: kept
    queue.Push("f");     // dropped
    queue.Close();
    EXPECT_EQ(TakeAll(queue), (std::vector<std::string>{"0:aaaa", "0:bbbb", "2:ee", "1:end"}));
}

TEST(ReportQueueTest, ReportsTakenMakeRoomAgain) {
    ReportQueue queue(8);
    queue.Push("aaaa");
    queue.Push("bbbb");
    queue.Push("cccc");  // dropped
    EXPECT_EQ(queue.Take().report, "aaaa");
    queue.Push("dddd");
    queue.Close();
    EXPECT_EQ(TakeAll(queue), (std::vector<std::string>{"0:bbbb", "1:dddd", "0:end"}));
}

TEST(ReportQueueTest, TheLastReportsAreKeptWhateverItHolds) {
    ReportQueue queue(4);
    queue.Push("aaaa");
    queue.Push("bbbb");  // dropped
    queue.PushAlways("last frame");
    queue.PushAlways("last upload");
    queue.Close();
    EXPECT_EQ(TakeAll(queue),
              (std::vector<std::string>{"0:aaaa", "1:last frame", "0:last upload", "0:end"}));
}

TEST(ReportQueueTest, TakeWaitsForAReportOrTheEnd) {
    ReportQueue queue(100);
    std::vector<std::string> taken;
    std::thread writer([&] { taken = TakeAll(queue); });
    queue.Push("one");
    queue.Push("two");
    queue.Close();
    writer.join();
    EXPECT_EQ(taken, (std::vector<std::string>{"0:one", "0:two", "0:end"}));
}

}  // namespace
}  // namespace signsim
