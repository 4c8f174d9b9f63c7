// quillon-send's uploads timed on the sign's side, for any build of it that runs here: the
// Linux program, or the Windows one under Wine. The program is started as a child process with
// a 500-letter text on its standard input, once per edition, into a fresh pseudo-terminal that
// a reader thread stamps; the figures are upload_bench's. No Qt: it runs where the Windows
// tests run, in their sandbox, beside Wine.
//
// Usage: send_bench [--normal-reader] [--label NAME] [--port-link PATH --port N] [S|D|C]...
//                   -- PROGRAM [ARGUMENT]...
// PROGRAM is a path. It gets the arguments, then --edition, --speed and --port: the
// pseudo-terminal's path, or with --port-link N after PATH is made a link to the pseudo-terminal
// (for Wine, the path that its registry maps COM<N> to).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Edition.h"
#include "Pty.h"
#include "UploadFigures.h"

namespace {

using bench::Clock;
using bench::Millis;
using stream::Edition;

struct Options {
    bool realtimeReader = true;
    std::string label = "quillon-send";
    std::string portLink;  // empty: --port is the pseudo-terminal's path
    std::string port;
    std::vector<Edition> editions;
    std::vector<std::string> command;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--normal-reader") {
            options.realtimeReader = false;
        } else if ((arg == "--label" || arg == "--port-link" || arg == "--port") && i + 1 < argc) {
            (arg == "--label"  ? options.label
             : arg == "--port" ? options.port
                               : options.portLink) = argv[++i];
        } else if (const std::optional<Edition> edition = stream::EditionFromLetter(arg)) {
            options.editions.push_back(*edition);
        } else {
            return std::nullopt;
        }
    }
    options.command.assign(argv + i, argv + argc);
    if (options.command.empty() || options.portLink.empty() != options.port.empty()) {
        return std::nullopt;
    }
    if (options.editions.empty()) {
        options.editions = {Edition::S, Edition::D, Edition::C};
    }
    return options;
}

// A file holding the text, for the program's standard input; removed when it goes.
class TextFile {
public:
    explicit TextFile(const std::string& text) {
        char path[] = "/tmp/send-bench-text-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot write the text to a temporary file");
        }
        ::close(fd);
        path_ = path;
    }
    ~TextFile() { ::unlink(path_.c_str()); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void RunOne(const Options& options, Edition edition, const std::string& text) {
    const std::vector<std::string> expected = bench::ExpectedFrames(edition, text);
    const TextFile input(text);
    Pty pty;
    std::string port = pty.SlavePath();
    if (!options.portLink.empty()) {
        std::filesystem::remove(options.portLink);
        std::filesystem::create_symlink(pty.SlavePath(), options.portLink);
        port = options.port;
    }
    std::vector<std::string> command = options.command;
    command.insert(command.end(), {"--edition", std::string(1, stream::Letter(edition)), "--speed",
                                   std::to_string(bench::kSpeed), "--port", port});
    ChildProcess::Setup setup;  // standard output and error to /dev/null
    setup.input = input.Path();

    const bool realtime = bench::StartReader(pty, options.realtimeReader);
    const bench::CpuTimes before = bench::ReadCpuTimes();
    const Clock::time_point started = Clock::now();
    ChildProcess child(command, setup);
    const int ended = child.Wait(bench::kGiveUp);
    const Clock::time_point exited = Clock::now();
    const std::vector<Arrival> arrivals = pty.WaitForBytes(bench::ByteCount(expected));
    const bench::CpuTimes after = bench::ReadCpuTimes();
    pty.StopReading();
    if (!options.portLink.empty()) {
        std::filesystem::remove(options.portLink);
    }
    if (ended != 0) {
        throw std::runtime_error(options.label + " failed (" + ChildProcess::Describe(ended) + ")");
    }

    std::printf("%s, ", options.label.c_str());
    bench::ReportFrames(edition, arrivals, started, "start", expected);
    if (!arrivals.empty()) {
        std::printf("  last arrival to the program's end: %.1f ms\n",
                    Millis(exited - arrivals.back().at).count());
    }
    bench::ReportReader(realtime, bench::BusyPercent(before, after));
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: send_bench [--normal-reader] [--label NAME] "
                     "[--port-link PATH --port N] [S|D|C]... -- PROGRAM [ARGUMENT]...\n");
        return 2;
    }
    const std::string text = bench::UploadText();
    for (const Edition edition : options->editions) {
        try {
            RunOne(*options, edition, text);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "send_bench: %s\n", e.what());
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
