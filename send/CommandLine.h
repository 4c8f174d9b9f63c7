// The command line of quillon-send. Plain C++: no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Edition.h"

namespace sendtool {

// Which sign and how it reads the stream: what every program that uploads takes alike.
struct SignOptions {
    stream::Edition edition = stream::Edition::D;
    int portNum = 1;         // the port, COM1 is 1; used while devicePath is empty
    std::string devicePath;  // a device named by its path
    std::int32_t speed = 1;  // sent in edition S only
};

struct SendOptions : SignOptions {
    bool utf8 = false;   // the text is UTF-8 rather than Windows-1251
    std::string file;    // empty or "-": standard input
};

struct CommandLine {
    enum class Action { Send, Help, Refuse };
    Action action = Action::Send;
    SendOptions options;  // for Send
    std::string error;    // for Refuse: what is wrong, one line
};

// The arguments after the program's name. Options may come in any order, before or after the
// file, as "--name value" or "--name=value"; the last of a repeated option counts. "--" ends
// the options. A --port value that the loader's COM field takes (the integer conversion of
// StrToInt) is a port number, and so is a port's name where the system names ports so
// (serial::PortNumForName: COM3 on Windows); anything else is a device path. --speed goes
// through the same conversion, so a negative speed is sent with its minus sign.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Whether the option (its name without a value) is one of SignOptions': --edition, --port,
// --speed.
bool IsSignOption(const std::string& name);

// The value of the option at arguments[i]: after its "=" (at `equals`, npos for none), else the
// next argument, which i then steps over. False when there is none.
bool OptionValue(const std::vector<std::string>& arguments, std::size_t& i, std::size_t equals,
                 std::string& value);

// Applies one of those options' value as ParseCommandLine does; returns what is wrong with it,
// one line starting with the option's name, empty when nothing is.
std::string ApplySignOption(const std::string& name, const std::string& value,
                            SignOptions& options);

// Their lines in the help, the port's being this system's.
std::string SignOptionsHelp();

// The synopsis: "Usage: quillon-send [--edition S|D|C] ...", one line with its line break.
std::string UsageLine();

// What --help shows: the synopsis and what each option does, several lines; the port's and the
// stop's lines are this system's (SystemHelp.h).
std::string HelpText();

}  // namespace sendtool
