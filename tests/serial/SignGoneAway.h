// The sign going away while the port sends, for the tests of what the component does then.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Arrivals.h"
#include "SerialPort.h"

// The port, open on the pseudo-terminal whose sign's side is read, sends a frame that arrives;
// then the sign's side closes, and the next frame meets the hang-up. Returns once the component
// has noticed, or after a bound that only keeps a broken test from hanging. SignSide: Pty or
// PtyPort.
template <typename SignSide>
void LoseTheSign(SerialPort& comm, SignSide& pty) {
    comm.WriteText("before");
    EXPECT_EQ(Joined(pty.WaitForBytes(6)), "before");

    pty.CloseMaster();
    // The writer meets the hang-up with this frame.
    EXPECT_NO_THROW(comm.WriteText("lost"));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!comm.Failure() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
