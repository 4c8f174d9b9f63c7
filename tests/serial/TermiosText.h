// Every field of a termios as one line of text, so that a test compares two of them whole and a
// failure shows what differs (comparing the structures' bytes would also compare padding).
#pragma once

#include <termios.h>

#include <sstream>
#include <string>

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
