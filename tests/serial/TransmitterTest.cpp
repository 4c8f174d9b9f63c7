// The transmit queue and writer thread against a scripted device.
#include "ErrorOf.h"
#include "Transmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FakeSerialDevice.h"
#include "SerialPort.h"

using namespace std::chrono_literals;
using serial::DeviceFailure;
using serial::Transmitter;
using serial::WriteResult;

namespace {

const std::string kFull = "Output buffer is full. Please check comm status.";

// The system's failure for a write that timed out.
#ifdef _WIN32
const DeviceFailure kTimedOut{121, "Semaphore timeout."};  // Wine's text
#else
const DeviceFailure kTimedOut{110, "Connection timed out"};
#endif

std::unique_ptr<FakeSerialDevice> Device(std::shared_ptr<DeviceLog> log,
                                         FakeSerialDevice::WritePolicy write,
                                         FakeSerialDevice::WaitPolicy wait) {
    return std::make_unique<FakeSerialDevice>(std::move(log), std::move(write), std::move(wait));
}

std::vector<std::string> Offered(const std::vector<DeviceLog::WriteCall>& writes) {
    std::vector<std::string> offered;
    for (const auto& call : writes) {
        offered.push_back(call.offered);
    }
    return offered;
}

std::vector<std::size_t> Taken(const std::vector<DeviceLog::WriteCall>& writes) {
    std::vector<std::size_t> taken;
    for (const auto& call : writes) {
        taken.push_back(call.taken);
    }
    return taken;
}

}  // namespace

TEST(TransmitterTest, PartialWritesFinishTheSameFrameBeforeTheNextOne) {
    auto log = std::make_shared<DeviceLog>();
    // Every other write finds the device full; the others take at most 7 bytes.
    auto write = [](int call, std::string_view bytes) -> WriteResult {
        if (call % 2 == 1) {
            return {0, std::nullopt};
        }
        return {std::min<std::size_t>(7, bytes.size()), std::nullopt};
    };
    {
        Transmitter transmitter(Device(log, write, AlwaysWritable));
        transmitter.Write("ABCDEFGHIJKLMNOPQRST");
        transmitter.Write("abcdefghijklmno");
        transmitter.Write("0123456789");
        transmitter.Close();
    }
    const auto writes = log->Writes();
    EXPECT_EQ(Offered(writes),
              (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST", "HIJKLMNOPQRST", "HIJKLMNOPQRST",
                                        "OPQRST", "OPQRST", "abcdefghijklmno", "abcdefghijklmno",
                                        "hijklmno", "hijklmno", "o", "o", "0123456789",
                                        "0123456789", "789", "789"}));
    EXPECT_EQ(Taken(writes),
              (std::vector<std::size_t>{7, 0, 7, 0, 6, 0, 7, 0, 7, 0, 1, 0, 7, 0, 3}));
    // Each write that left bytes over was followed by a wait for room, never by a retry at once.
    EXPECT_EQ(log->Waits(), 12);
    EXPECT_EQ(log->Closes(), 1);
}

TEST(TransmitterTest, KeepsTheLineSilentBetweenFramesQueuedTogether) {
    auto log = std::make_shared<DeviceLog>();
    const std::string longFrame(96, 'x');  // 100 ms on the line at 9600 baud
    {
        Transmitter transmitter(Device(log, TakeAll, AlwaysWritable));
        transmitter.Write("1");
        transmitter.Write(longFrame);
        transmitter.Write("2");
        transmitter.Close();
    }
    const auto writes = log->Writes();
    ASSERT_EQ(Offered(writes), (std::vector<std::string>{"1", longFrame, "2"}));
    // Line time of the frame before plus the 20 ms pause: lower bounds, which a slow machine
    // only widens.
    EXPECT_GE(writes[1].started - writes[0].ended, 21ms);
    EXPECT_GE(writes[2].started - writes[1].ended, 120ms);
}

namespace {

struct FaultCase {
    const char* name;
    FakeSerialDevice::WritePolicy write;
    FakeSerialDevice::WaitPolicy wait;
    serial::DeviceFailure failure;  // what the device answered
};

void PrintTo(const FaultCase& row, std::ostream* out) {
    *out << row.name;
}

class TransmitterFaultTest : public testing::TestWithParam<FaultCase> {};

}  // namespace

TEST_P(TransmitterFaultTest, DeviceFailureEndsTransmissionQuietly) {
    auto log = std::make_shared<DeviceLog>();
    Transmitter transmitter(Device(log, GetParam().write, GetParam().wait));
    transmitter.Write("first");
    transmitter.Write("second");
    // Far more than the queue holds: had they been queued, the queue would have been full.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NO_THROW(transmitter.Write(std::string(2000, 'z')));
    }
    transmitter.Close();
    // The failure was noticed once: nothing was offered to the device after it.
    EXPECT_EQ(Offered(log->Writes()), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log->Closes(), 1);
    // And kept with the system's code and text.
    EXPECT_EQ(transmitter.Failure(), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransmitterFaultTest,
    testing::Values(FaultCase{"WriteReportsHangUp",
                              [](int call, std::string_view bytes) -> WriteResult {
                                  return call == 0 ? WriteResult{bytes.size(), std::nullopt}
                                                   : WriteResult{0, kHangUp};
                              },
                              AlwaysWritable, kHangUp},
                    FaultCase{"WriteReportsAdapterGone",
                              [](int call, std::string_view bytes) -> WriteResult {
                                  return call == 0
                                             ? WriteResult{bytes.size(), std::nullopt}
                                             : WriteResult{0, DeviceFailure{
                                                                  6, "No such device or address"}};
                              },
                              AlwaysWritable, DeviceFailure{6, "No such device or address"}},
                    FaultCase{"WaitReportsHangUp",
                              [](int call, std::string_view bytes) -> WriteResult {
                                  return {call == 0 ? bytes.size() : 0, std::nullopt};
                              },
                              [](std::chrono::milliseconds) { return std::optional(kHangUp); },
                              kHangUp}),
    [](const testing::TestParamInfo<FaultCase>& row) { return std::string(row.param.name); });

TEST(TransmitterTest, FrameTheDeviceNeverTakesCountsAsAFailure) {
    auto log = std::make_shared<DeviceLog>();
    // The device takes the first frame and then nothing, without ever reporting an error.
    auto write = [](int call, std::string_view bytes) -> WriteResult {
        return {call == 0 ? bytes.size() : 0, std::nullopt};
    };
    Transmitter transmitter(Device(log, write, NeverWritable));
    transmitter.Write("first");
    transmitter.Write("second");
    // Well past the second frame's line time and the second after it.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!transmitter.Failure() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(transmitter.Failure(), kTimedOut);
    transmitter.Write("third");
    transmitter.Close();
    const auto writes = log->Writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes.front().offered, "first");
    for (std::size_t i = 1; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].offered, "second");
    }
    EXPECT_EQ(log->Closes(), 1);
}

TEST(TransmitterTest, QueueStuckBehindAFullDeviceReportsFullAndStillCloses) {
    auto log = std::make_shared<DeviceLog>();
    Transmitter transmitter(Device(log, TakeNothing, NeverWritable));
    transmitter.Write(std::string(2048, 'a'));
    EXPECT_EQ(ErrorOf([&] { transmitter.Write("b"); }), kFull);
    transmitter.Close();
    EXPECT_EQ(log->Closes(), 1);
    // The frame never went out: the caller hears of it.
    EXPECT_EQ(transmitter.Failure(), serial::WriteTimedOut());
    // The writer gave up at the close deadline; every retry came after a wait for room.
    const auto writes = log->Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(static_cast<int>(writes.size()), log->Waits() + 1);
    for (const auto& call : writes) {
        EXPECT_EQ(call.offered, std::string(2048, 'a'));
    }
}

TEST(TransmitterTest, FrameLongerThanTheQueueIsRefusedAtOnce) {
    auto log = std::make_shared<DeviceLog>();
    Transmitter transmitter(Device(log, TakeAll, AlwaysWritable));
    EXPECT_EQ(ErrorOf([&] { transmitter.Write(std::string(2049, 'a')); }), kFull);
    EXPECT_NO_THROW(transmitter.Write(std::string(2048, 'b')));
    transmitter.Close();
    EXPECT_EQ(Offered(log->Writes()), (std::vector<std::string>{std::string(2048, 'b')}));
}

TEST(TransmitterTest, EmptyFrameSendsNothing) {
    auto log = std::make_shared<DeviceLog>();
    Transmitter transmitter(Device(log, TakeAll, AlwaysWritable));
    transmitter.Write("");
    transmitter.Write("A");
    transmitter.Close();
    EXPECT_EQ(Offered(log->Writes()), (std::vector<std::string>{"A"}));
}

TEST(TransmitterTest, CloseDropsFramesThatCannotStartWithinItsWait) {
    auto log = std::make_shared<DeviceLog>();
    Transmitter transmitter(Device(log, TakeAll, AlwaysWritable));
    // The first frame keeps the line busy for over two seconds; the second could start only
    // after Close's one-second wait.
    transmitter.Write(std::string(2048, 'a'));
    transmitter.Write(std::string(2048, 'b'));
    transmitter.Close();
    EXPECT_EQ(Offered(log->Writes()), (std::vector<std::string>{std::string(2048, 'a')}));
    EXPECT_EQ(log->Closes(), 1);
    EXPECT_EQ(transmitter.Failure(), serial::WriteTimedOut());
}

TEST(TransmitterTest, SecondCloseDoesNothing) {
    auto log = std::make_shared<DeviceLog>();
    Transmitter transmitter(Device(log, TakeAll, AlwaysWritable));
    transmitter.Write("A");
    transmitter.Close();
    transmitter.Close();
    transmitter.Write("B");  // dropped: the device is closed
    EXPECT_EQ(Offered(log->Writes()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(log->Closes(), 1);
    // What was handed over before the close went out: no failure.
    EXPECT_EQ(transmitter.Failure(), std::nullopt);
}
