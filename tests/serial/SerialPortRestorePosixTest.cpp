// The serial component gives a port back as it found it: a pseudo-terminal whose line settings
// the test chose, read back through the test's own descriptor once the component closed it.
#include "SerialPort.h"

#include <termios.h>

#include <gtest/gtest.h>

#include "Pty.h"
#include "Termios.h"

namespace {

termios SettingsOf(int fd) {
    termios t{};
    EXPECT_EQ(::tcgetattr(fd, &t), 0);
    return t;
}

void SetOddSettings(int fd) {
    termios t = SettingsOf(fd);
    SetTerminalProgramSettings(t);
    ASSERT_EQ(::tcsetattr(fd, TCSANOW, &t), 0);
}

}  // namespace

TEST(SerialPortRestorePosixTest, CloseGivesBackTheLineSettingsFoundAtOpen) {
    Pty pty;
    SetOddSettings(pty.SlaveFd());
    const termios found = SettingsOf(pty.SlaveFd());  // as far as a pseudo-terminal keeps them
    ASSERT_EQ(cfgetospeed(&found), static_cast<speed_t>(B4800));
    ASSERT_EQ(found.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));

    SerialPort comm;
    comm.SetDevicePath(pty.SlavePath());
    comm.Open();
    const termios held = SettingsOf(pty.SlaveFd());
    ASSERT_EQ(cfgetospeed(&held), static_cast<speed_t>(B9600));
    ASSERT_EQ(held.c_lflag & (ICANON | ECHO), 0u);
    comm.WriteText("last");
    comm.Close();
    comm.WaitClosed();  // the device is closed on the writer thread

    EXPECT_EQ(TermiosText(SettingsOf(pty.SlaveFd())), TermiosText(found));
}
