// The simulator's command line: any arguments give options within their bounds or
// std::invalid_argument, and the options it accepts, written out again, read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "Options.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Cuts the input at its zero bytes, which cannot occur inside a command-line argument. The bytes
// "a", 0, "b" give two arguments, and a zero at the end gives a last empty one.
std::vector<std::string> Arguments(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    // Without this, empty input would give one empty argument, and a command line with no
    // arguments would never be tried.
    if (size == 0) {
        args.clear();
    }
    return args;
}

// Writes each value option out in full, defaults included, so the second reading does not lean on
// defaults. Switches appear only when set, and an empty device is left out instead of being passed
// as an empty argument.
std::vector<std::string> WrittenOut(const signsim::Options& options) {
    const char* edition = options.edition == stream::Edition::S   ? "S"
                          : options.edition == stream::Edition::D ? "D"
                                                                  : "C";
    std::vector<std::string> args = {
        std::string("--edition=") + edition,
        "--pause-ms=" + std::to_string(options.framePause.count()),
        "--upload-pause-ms=" + std::to_string(options.uploadPause.count()),
        "--path-file=" + options.pathFile,
        "--font=" + options.fontPath,
    };
    if (options.jsonl) {
        args.push_back("--jsonl");
    }
    if (options.help) {
        args.push_back("--help");
    }
    if (!options.device.empty()) {
        args.push_back(options.device);
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    signsim::Options options;
    try {
        options = signsim::ParseOptions(Arguments(data, size));
    } catch (const std::invalid_argument&) {
        // A refusal is a proper outcome and ends the run. Any other exception type passes through
        // and counts as a failure.
        return 0;
    }
    using std::chrono::milliseconds;
    Check(options.framePause >= milliseconds{1} && options.framePause <= milliseconds{60000});
    Check(options.uploadPause >= milliseconds{1} && options.uploadPause <= milliseconds{60000});
    // The upload pause must be strictly longer: with both at 60000 ms the bounds above would hold,
    // but this check would fail.
    Check(options.uploadPause > options.framePause);
    // An accepted device never starts with a dash, so WrittenOut can pass it bare without it being
    // read as an option.
    Check(options.device.empty() || options.device[0] != '-');

    // Stands outside the try block on purpose: options once accepted must not be refused when
    // written out, so an exception here ends the run as a failure.
    const signsim::Options again = signsim::ParseOptions(WrittenOut(options));
    Check(again.edition == options.edition && again.framePause == options.framePause &&
          again.uploadPause == options.uploadPause && again.device == options.device &&
          again.pathFile == options.pathFile && again.fontPath == options.fontPath &&
          again.jsonl == options.jsonl && again.help == options.help);
    return 0;
}
