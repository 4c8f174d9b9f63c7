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

    // Back: what a port's state block holds of them. Wine sets the rest the same way whatever
    // the block says (raw, modem status ignored, no hang-up on close), and reads a pseudo-
    // terminal's odd parity without its enable bit (which the pseudo-terminal drops) as none.
    EXPECT_EQ(pty.Settings(), (LineSettings{.inputBaud = 115200,
                                            .outputBaud = 115200,
                                            .dataBits = 8,
                                            .parity = false,
                                            .twoStopBits = true,
                                            .hardwareFlow = true,
                                            .hangUpOnClose = false,
                                            .receiverOn = true,
                                            .modemLinesIgnored = true,
                                            .softwareFlow = true,
                                            .parityHandling = false,
                                            .inputTranslation = false,
                                            .outputProcessing = false,
                                            .lineEditing = false,
                                            .minBytes = 0,
                                            .readTimeout = 0}));
}
