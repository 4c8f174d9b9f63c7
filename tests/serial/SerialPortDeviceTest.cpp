// The component over a scripted device: how it closes and how it reports a device that fails.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ErrorOf.h"
#include "FakeSerialDevice.h"
#include "PortOverride.h"
#include "SerialPort.h"

using namespace std::chrono_literals;
using serial::WriteResult;

namespace {

// Only names: the device is the fake. On POSIX systems the test names it through QUILLON_COM7.
constexpr int kPort = 7;
#ifdef _WIN32
const std::string kPath = "\\\\.\\COM7";
#else
const std::string kPath = "/dev/quillon-test-sign";
#endif
const std::string kHangUpMessage = "Device failed: " + kPath + " (Error 5, Input/output error)";

// Waits for what the writer thread does; the bound only keeps a broken test from hanging.
bool WaitUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::vector<std::string> Offered(const std::vector<DeviceLog::WriteCall>& writes) {
    std::vector<std::string> offered;
    for (const auto& call : writes) {
        offered.push_back(call.offered);
    }
    return offered;
}

std::string FailureText(const SerialPort& comm) {
    const std::optional<SerialPortError> failure = comm.Failure();
    return failure ? failure->Message() : "(no failure)";
}

class SerialPortDeviceTest : public testing::Test {
protected:
    // Each Open gets the next of these devices.
    struct Script {
        FakeSerialDevice::WritePolicy write;
        FakeSerialDevice::WaitPolicy wait;
    };

    SerialPort& Comm(std::vector<Script> scripts) {
        scripts_ = std::move(scripts);
        comm_.emplace([this](const std::string& path) {
            EXPECT_EQ(path, kPath);
            const std::size_t n = opened_.size();
            opened_.push_back(std::make_shared<DeviceLog>());
            // What the devices opened before had done when this one was opened.
            closesBefore_.push_back(n == 0 ? 0 : opened_[n - 1]->Closes());
            return std::make_unique<FakeSerialDevice>(opened_[n], scripts_.at(n).write,
                                                      scripts_.at(n).wait);
        });
        comm_->SetPortNum(kPort);
        return *comm_;
    }

    DeviceLog& Log(std::size_t device) { return *opened_.at(device); }

#ifndef _WIN32
    PortOverride port_{kPort, kPath};
#endif
    Gate line_;  // for a device whose line the test holds
    std::vector<Script> scripts_;
    std::vector<std::shared_ptr<DeviceLog>> opened_;
    std::vector<int> closesBefore_;
    std::optional<SerialPort> comm_;  // last: destroyed first, while the logs live
};

}  // namespace

TEST_F(SerialPortDeviceTest, CloseReturnsWhileTheLineHasNotTakenTheLastFrame) {
    // The line takes nothing until the test lets it.
    SerialPort& comm = Comm({{[this](int, std::string_view bytes) -> WriteResult {
                                  return {line_.IsOpen() ? bytes.size() : 0, std::nullopt};
                              },
                              [this](std::chrono::milliseconds) {
                                  line_.WaitOpen();
                                  return std::optional<serial::DeviceFailure>();
                              }}});
    comm.Open();
    comm.WriteText("A");
    ASSERT_TRUE(WaitUntil([&] { return !Log(0).Writes().empty(); }));

    comm.Close();
    // Close did not wait for the line: the frame is still not taken, the device still open.
    EXPECT_FALSE(comm.Active());
    EXPECT_EQ(Log(0).Closes(), 0);
    for (const auto& call : Log(0).Writes()) {
        EXPECT_EQ(call.taken, 0u);
    }

    // The writer thread finishes the frame and closes the device.
    line_.Open();
    comm.WaitClosed();
    EXPECT_EQ(Log(0).Writes().back().taken, 1u);
    EXPECT_EQ(Log(0).Closes(), 1);
    EXPECT_EQ(FailureText(comm), "(no failure)");
}

TEST_F(SerialPortDeviceTest, OpenWaitsForThePreviousCloseAndForgetsItsFailure) {
    // The first device never takes the frame: its close ends at the close's bound (the frame
    // dropped) or at the write's (a failure), whichever comes first.
    SerialPort& comm = Comm({{TakeNothing, NeverWritable}, {TakeAll, AlwaysWritable}});
    comm.Open();
    comm.WriteText("A");
    ASSERT_TRUE(WaitUntil([&] { return !Log(0).Writes().empty(); }));
    comm.Close();

    comm.Open();
    EXPECT_TRUE(comm.Active());
    EXPECT_EQ(closesBefore_.at(1), 1);  // the first device was closed before the second opened
    EXPECT_EQ(FailureText(comm), "(no failure)");
    comm.WriteText("B");
    comm.Close();
    comm.WaitClosed();
    EXPECT_EQ(Offered(Log(1).Writes()), (std::vector<std::string>{"B"}));
}

TEST_F(SerialPortDeviceTest, DestructionEndsTheCloseStillFinishing) {
    Comm({{TakeNothing, NeverWritable}});
    comm_->Open();
    comm_->WriteText("A");
    comm_->Close();
    comm_.reset();
    // The writer thread closed the device before the component was gone.
    EXPECT_EQ(Log(0).Closes(), 1);
}

TEST_F(SerialPortDeviceTest, FailedDeviceIsReportedByTheNextWriteAndNothingIsRetried) {
    SerialPort& comm = Comm(
        {{[](int call, std::string_view bytes) -> WriteResult {
              return call == 0 ? WriteResult{bytes.size(), std::nullopt} : WriteResult{0, kHangUp};
          },
          AlwaysWritable}});
    comm.Open();
    comm.WriteText("first");
    comm.WriteText("second");
    ASSERT_TRUE(WaitUntil([&] { return comm.Failure().has_value(); }));
    // The writer closed the failed device by itself.
    EXPECT_TRUE(WaitUntil([&] { return Log(0).Closes() == 1; }));
    EXPECT_TRUE(comm.Active());

    EXPECT_EQ(ErrorOf([&] { comm.WriteText("third"); }), kHangUpMessage);
    EXPECT_EQ(ErrorOf([&] { comm.WriteText("fourth"); }), kHangUpMessage);
    comm.Close();
    comm.WaitClosed();
    EXPECT_EQ(Offered(Log(0).Writes()), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Log(0).Closes(), 1);
    // Kept after Close; a write now finds the port closed.
    EXPECT_EQ(FailureText(comm), kHangUpMessage);
    EXPECT_EQ(ErrorOf([&] { comm.WriteText("fifth"); }), "Port is not open.");
}

TEST_F(SerialPortDeviceTest, FailureOfTheLastFrameIsKnownAfterTheClose) {
    SerialPort& comm = Comm(
        {{[](int call, std::string_view bytes) -> WriteResult {
              return call < 2 ? WriteResult{bytes.size(), std::nullopt} : WriteResult{0, kHangUp};
          },
          AlwaysWritable}});
    comm.Open();
    for (const char* frame : {"0", "1", "last"}) {
        comm.WriteText(frame);
    }
    comm.Close();
    comm.WaitClosed();
    EXPECT_EQ(Offered(Log(0).Writes()), (std::vector<std::string>{"0", "1", "last"}));
    EXPECT_EQ(FailureText(comm), kHangUpMessage);
}
