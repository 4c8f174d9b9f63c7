// The serial component gives a port back as it found it, under Wine: the pseudo-terminal server
// sets the pseudo-terminal's line settings and reads them back once the component closed it.
#include "SerialPort.h"

#include <gtest/gtest.h>

#include "PtyPort.h"

TEST(SerialPortRestoreWin32Test, CloseGivesBackTheLineSettingsFoundAtOpen) {
    PtyPort pty;
    pty.SetOtherSettings();  // 115200 baud, two stop bits, flow control both ways, cooked
    SerialPort comm;
    comm.SetPortNum(pty.PortNum());
    comm.Open();
    ASSERT_EQ(pty.Settings().outputBaud, 9600);
    comm.WriteText("last");
    comm.Close();
    comm.WaitClosed();

    // Back: what a port's state block holds of them (speed, stop bits, flow control). Wine sets
    // the rest the same way whatever the block says, as the component had it (raw, modem status
    // ignored, no hang-up on close), and reads a pseudo-terminal's odd parity without its enable
    // bit (which the pseudo-terminal drops) as none.
    LineSettings back = kComponentSettings;
    back.inputBaud = kOtherSettings.inputBaud;
    back.outputBaud = kOtherSettings.outputBaud;
    back.twoStopBits = kOtherSettings.twoStopBits;
    back.hardwareFlow = kOtherSettings.hardwareFlow;
    back.softwareFlow = kOtherSettings.softwareFlow;
    EXPECT_EQ(pty.Settings(), back);
}
