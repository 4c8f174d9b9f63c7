// Line settings in termios terms, for the tests of the POSIX side alone: the settings a terminal
// program may leave on a line, and a termios as text.
#pragma once

#include <termios.h>

#include <sstream>
#include <string>

// What a terminal program may leave on a line: slow, cooked, echoing, with flow control, 7 data
// bits with parity and two stop bits. Added to what t holds; the rest of t stays.
inline void SetTerminalProgramSettings(termios& t) {
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    t.c_iflag |= ICRNL | IXON | IXANY;
    t.c_oflag |= OPOST | ONLCR;
    t.c_cflag |= CS7 | PARENB | CSTOPB | CRTSCTS | HUPCL | CREAD;
    t.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
    t.c_cc[VMIN] = 4;
    t.c_cc[VTIME] = 7;
}

// Every field of a termios as one line of text, so that a test compares two of them whole and a
// failure shows what differs (comparing the structures' bytes would also compare padding).
inline std::string TermiosText(const termios& t) {
    std::ostringstream out;
    out << std::hex << "ispeed=" << cfgetispeed(&t) << " ospeed=" << cfgetospeed(&t)
        << " iflag=" << t.c_iflag << " oflag=" << t.c_oflag << " cflag=" << t.c_cflag
        << " lflag=" << t.c_lflag << " line=" << int{t.c_line} << " cc=";
    for (const cc_t c : t.c_cc) {
        out << int{c} << ',';
    }
    return out.str();
}
