/*
 * Turns the argument list into an Options value in one pass from left to right, starting from the
 * defaults. Each value is checked as it is read, and the first bad one ends the parse with an
 * exception whose text names the problem. The two pauses are compared only after the loop, because
 * they may come in either order. An option given twice keeps its last value, while a second device
 * is refused.
 */
#include "Options.h"

#include <stdexcept>

namespace signsim {
namespace {

// The error text in Milliseconds spells this limit out, so the two must change together.
constexpr int kMaxPauseMs = 60000;

std::chrono::milliseconds Milliseconds(const std::string& option, const std::string& value) {
    // Digits only, so signs, spaces and units are refused. At most five of them keeps std::stoi
    // far from overflow. Anything else becomes 0, which the range check below rejects: "250"
    // passes, while "-5", "10ms" and "99999" throw.
    const bool digits = !value.empty() && value.size() <= 5 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int ms = digits ? std::stoi(value) : 0;
    if (ms < 1 || ms > kMaxPauseMs) {
        throw std::invalid_argument(option + " wants milliseconds from 1 to 60000, not '" + value +
                                    "'");
    }
    return std::chrono::milliseconds{ms};
}

stream::Edition EditionOf(const std::string& value) {
    if (const std::optional<stream::Edition> edition = stream::EditionFromLetter(value)) {
        return *edition;
    }
    throw std::invalid_argument("--edition wants S, D or C, not '" + value + "'");
}

}  // namespace

// The header's extern declaration gives this constant external linkage. The default pauses are
// repeated here as text and must follow kDefaultFramePause and kDefaultUploadPause.
const char* const kUsage =
    "Usage: signsim [options] [DEVICE]\n"
    "Shows what an 8x48 LED sign would show for the frames it receives. Reads only.\n"
    "Without DEVICE it creates a pseudo-terminal and prints its path on stderr;\n"
    "with DEVICE it opens that serial line at 9600 8N1.\n"
    "\n"
    "  --edition S|D|C         the loader edition whose stream to expect (default D)\n"
    "  --pause-ms N            silence that ends a frame, in ms (default 10)\n"
    "  --upload-pause-ms N     silence after which an upload has ended, in ms (default 1000)\n"
    "  --path-file FILE        write the path that the loader should open to FILE\n"
    "  --font FILE             8-row PSF console font (default FullCyrSlav-VGA8)\n"
    "  --jsonl                 no window: one JSON line per frame and per upload on stdout\n"
    "  --help                  this text\n";

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasValue = false;
        // Only arguments starting with two dashes are split, at their first equals sign, so a
        // device path may contain one. "--font=a=b" gives the value "a=b".
        if (arg.rfind("--", 0) == 0) {
            if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
                value = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
                hasValue = true;
            }
        }
        // Returns the part after the equals sign, even if empty, or else takes the next argument
        // as it stands and moves i on, so that the loop does not read it again.
        const auto takeValue = [&]() {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    throw std::invalid_argument(arg + " wants a value");
                }
                value = args[++i];
            }
            return value;
        };
        if (arg == "--edition") {
            options.edition = EditionOf(takeValue());
        } else if (arg == "--pause-ms") {
            options.framePause = Milliseconds(arg, takeValue());
        } else if (arg == "--upload-pause-ms") {
            options.uploadPause = Milliseconds(arg, takeValue());
        } else if (arg == "--path-file") {
            options.pathFile = takeValue();
        } else if (arg == "--font") {
            options.fontPath = takeValue();
        } else if (arg == "--jsonl" && !hasValue) {
            options.jsonl = true;
        } else if ((arg == "--help" || arg == "-h") && !hasValue) {
            options.help = true;
        } else if (arg.empty() || arg[0] == '-') {
            // i has not moved on in this branch, so the message shows the argument as typed.
            // "--jsonl=1" also ends here, as a switch takes no value. An empty argument is refused
            // too, which lets an empty device mean that none was given yet.
            throw std::invalid_argument("unknown option '" + args[i] + "'");
        } else if (options.device.empty()) {
            options.device = arg;
        } else {
            throw std::invalid_argument("more than one device: '" + options.device + "' and '" +
                                        arg + "'");
        }
    }
    // The defaults take part: "--pause-ms 1000" alone is refused, as the upload pause is then also
    // 1000.
    if (options.uploadPause <= options.framePause) {
        throw std::invalid_argument("--upload-pause-ms must be longer than --pause-ms");
    }
    return options;
}

}  // namespace signsim
