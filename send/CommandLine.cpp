/*
 * Turns the argument list into one CommandLine value that says send, help or refuse, without
 * touching a file or a port. ParseCommandLine walks the arguments once, sorting files from
 * options; OptionValue fetches a value and may step the index past it, and ApplySignOption
 * converts it and stores it in the options. Errors travel back as text, empty meaning success, and
 * the first one ends the parse.
 */
#include "CommandLine.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "DevicePath.h"
#include "SysUtils.h"
#include "SystemHelp.h"

namespace sendtool {

namespace {

CommandLine Refused(std::string error) {
    CommandLine refused;
    refused.action = CommandLine::Action::Refuse;
    refused.error = std::move(error);
    return refused;
}

}  // namespace

bool IsSignOption(const std::string& name) {
    return name == "--edition" || name == "--port" || name == "--speed";
}

// Expects a name that IsSignOption accepts: whatever is neither --edition nor --port is treated as
// --speed. A refused value leaves the options as they were.
std::string ApplySignOption(const std::string& name, const std::string& value,
                            SignOptions& options) {
    if (name == "--edition") {
        const std::optional<stream::Edition> edition = stream::EditionFromLetter(value);
        if (!edition) {
            return "--edition: '" + value + "' is no edition: S, D or C";
        }
        options.edition = *edition;
    } else if (name == "--port") {
        // Must come before the digits test, which an empty value would pass, as it holds no other
        // character.
        if (value.empty()) {
            return "--port: a port number or a device path is needed";
        }
        // Digits alone are always a port number, never a file named so in this folder.
        const bool digits = value.find_first_not_of("0123456789") == std::string::npos;
        try {
            options.portNum = StrToInt(value);
            // A path from an earlier --port would take precedence over the number, so it is
            // cleared: "--port /dev/ttyS1 --port 2" ends with port 2.
            options.devicePath.clear();
        } catch (const EConvertError& e) {
            // Digits that StrToInt refuses, such as a number too large for it, are reported here;
            // otherwise they would go on to be taken as a device path.
            if (digits) {
                return "--port: " + e.Message();
            }
            if (const std::optional<int> portNum = serial::PortNumForName(value)) {
                options.portNum = *portNum;
                options.devicePath.clear();
            } else {
                options.devicePath = value;
            }
        }
    } else {  // --speed
        try {
            options.speed = StrToInt(value);
        } catch (const EConvertError& e) {
            return "--speed: " + e.Message();
        }
    }
    return {};
}

std::string SignOptionsHelp() {
    return "  --edition S|D|C  the loader edition whose stream the sign reads (default D)\n" +
           std::string(HelpOnThisSystem().port) +
           "  --speed N        the speed that edition S sends (default 1)\n";
}

bool OptionValue(const std::vector<std::string>& arguments, std::size_t& i, std::size_t equals,
                 std::string& value) {
    if (equals != std::string::npos) {
        // "--port=" yields an empty value and still returns true; whether empty is acceptable is
        // left to ApplySignOption.
        value = arguments[i].substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
        // The next argument is taken even when it starts with a dash, which is what lets "--speed
        // -5" through. Advancing i here keeps the caller's loop from reading the value again as a
        // file or option.
        value = arguments[++i];
    } else {
        return false;
    }
    return true;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is standard input and belongs with the files, as does an empty argument.
        // After "--" a name such as "-notes.txt" lands here too.
        if (optionsEnded || argument == "-" || argument.rfind('-', 0) != 0) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            // Help ends the parse at once: mistakes after it go unreported, while one before it
            // has already been refused.
            line.action = CommandLine::Action::Help;
            return line;
        }
        const std::size_t equals = argument.find('=');
        // Without "=" the position is npos and substr returns the whole argument, so both
        // spellings give the same name.
        const std::string name = argument.substr(0, equals);
        if (name == "--utf8") {
            if (equals != std::string::npos) {
                return Refused("--utf8 takes no value");
            }
            line.options.utf8 = true;
            continue;
        }
        if (!IsSignOption(name)) {
            return Refused("unknown option '" + argument + "'");
        }
        std::string value;
        if (!OptionValue(arguments, i, equals, value)) {
            return Refused(name + " needs a value");
        }
        if (std::string error = ApplySignOption(name, value, line.options); !error.empty()) {
            return Refused(std::move(error));
        }
    }
    // Counted after the loop, so a bad option is reported ahead of a surplus file, wherever the
    // two stand.
    if (files.size() > 1) {
        return Refused("one file at most: '" + files[0] + "' and '" + files[1] + "'");
    }
    if (!files.empty()) {
        line.options.file = files[0];
    }
    return line;
}

std::string UsageLine() {
    return "Usage: quillon-send [--edition S|D|C] [--port N|DEVICE] [--speed N] [--utf8] "
           "[FILE|-]\n";
}

// The closing sentence on exit status is finished by the system's own text, which therefore has to
// read on from "line, ".
std::string HelpText() {
    const SystemHelp system = HelpOnThisSystem();
    return UsageLine() +
           "Sends the text of FILE, or of standard input, to the sign as one upload of the\n"
           "Quillon loader: one frame every 30 ms, about 15 seconds.\n"
           "\n" +
           SignOptionsHelp() +
           "  --utf8           the text is UTF-8; a character that Windows-1251 lacks goes\n"
           "                   as its best fit (e for e-acute, ss for sharp s, - for a minus\n"
           "                   sign), else as \"?\"; standard error says which were replaced\n"
           "  -h, --help       show this text\n"
           "\n"
           "Without --utf8 the text is Windows-1251, read as the loader opens a text file.\n"
           "Exit status: 0 sent, 1 the text, the port or the device failed, 2 bad command\n"
           "line, " +
           system.stopped;
}

}  // namespace sendtool
