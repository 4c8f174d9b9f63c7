// quillon-send as a user runs it: the real program as a child process, the sign a
// pseudo-terminal whose stream is cut at its silences and read back by the simulator's decoder.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Arrivals.h"
#include "ChildProcess.h"
#include "Letters.h"
#include "Pty.h"
#include "SentFrames.h"
#include "SerialPort.h"
#include "UploadDecoder.h"

namespace {

using stream::Edition;

using sendtest::ByteCount;
using sendtest::ExpectedFrames;
using sendtest::kCharacterFrames;
using sendtest::SentFrames;

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Far beyond the 15.4 s of an upload; only keeps a broken test from hanging.
constexpr auto kGiveUp = 90s;
constexpr auto kPoll = 10ms;
// Where the ports lead unless a test gives them a sign: nowhere, never to a device of this
// machine.
const char* const kNowhere1 = "/nonexistent/quillon-send-test-com1";
const char* const kNowhere2 = "/nonexistent/quillon-send-test-com2";

// Waits until the condition holds; the bound only keeps a broken test from hanging.
template <typename Condition>
bool WaitFor(Condition done) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SendProgram : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillon-send-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        output_ = ::open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        error_ = ::open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(output_, 0);
        ASSERT_GE(error_, 0);
    }
    void TearDown() override {
        ::close(output_);
        ::close(error_);
        fs::remove_all(dir_);
    }

    // A file of the test's folder holding the bytes.
    std::string File(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // Starts quillon-send with the text on standard input, its standard error to a file
    // unless errorFd names a terminal for it.
    std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& arguments,
                                        const std::string& input,
                                        const std::string& com1 = kNowhere1,
                                        const std::string& com2 = kNowhere2, int errorFd = -1) {
        return StartWithInputFrom(arguments, File("stdin", input), com1, com2, errorFd);
    }

    // The same with standard input from the file at the path. QUILLON_COM1 and QUILLON_COM2 are
    // as given; the child gets no other descriptor of the test's, so that closing the sign's side
    // is seen by the child alone.
    std::unique_ptr<ChildProcess> StartWithInputFrom(const std::vector<std::string>& arguments,
                                                     const std::string& inputPath,
                                                     const std::string& com1 = kNowhere1,
                                                     const std::string& com2 = kNowhere2,
                                                     int errorFd = -1) {
        std::vector<std::string> command{QUILLON_SEND_BINARY};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return std::make_unique<ChildProcess>(
            command,
            ChildProcess::Setup{.input = inputPath,
                                .outputFd = output_,
                                .errorFd = errorFd >= 0 ? errorFd : error_,
                                .environment = {"QUILLON_COM1=" + com1, "QUILLON_COM2=" + com2}});
    }

    std::string Output() const { return ReadFile(dir_ / "stdout"); }
    std::string Errors() const { return ReadFile(dir_ / "stderr"); }

    fs::path dir_;
    int output_ = -1;
    int error_ = -1;
};

// --- The stream --------------------------------------------------------------------------

enum class PortChoice { Com1ByDefault, Com2ByNumber, DevicePath };

struct UploadCase {
    const char* name;
    std::vector<std::string> options;
    PortChoice port;
    bool fromFile;      // the text from a file named on the command line, else standard input
    std::string input;  // the file's bytes
    Edition edition;
    std::vector<std::string> header;
    std::string text;  // Windows-1251, the whole text that the header announces
    std::optional<std::int32_t> speed;
    bool terminal;        // standard error is a terminal
    std::string warning;  // on standard error, before the progress line
};

void PrintTo(const UploadCase& row, std::ostream* out) {
    *out << row.name;
}

class SendUpload : public SendProgram, public testing::WithParamInterface<UploadCase> {};

TEST_P(SendUpload, TheSignReceivesTheLoadersStreamByteForByte) {
    const UploadCase& c = GetParam();
    Pty sign;
    Pty terminal;
    sign.StartReading();
    terminal.StartReading();

    std::vector<std::string> arguments = c.options;
    std::string com1 = kNowhere1;
    std::string com2 = kNowhere2;
    switch (c.port) {
        case PortChoice::Com1ByDefault:
            com1 = sign.SlavePath();
            break;
        case PortChoice::Com2ByNumber:
            com2 = sign.SlavePath();
            arguments.insert(arguments.end(), {"--port", "2"});
            break;
        case PortChoice::DevicePath:
            arguments.insert(arguments.end(), {"--port", sign.SlavePath()});
            break;
    }
    if (c.fromFile) {
        arguments.push_back(File("text.txt", c.input));
    }
    const auto child = Start(arguments, c.fromFile ? "" : c.input, com1, com2,
                             c.terminal ? terminal.SlaveFd() : -1);
    ASSERT_EQ(child->Wait(kGiveUp), 0) << Errors();

    const std::vector<std::string> expected = ExpectedFrames(c.header, c.text);
    const std::vector<Arrival> arrivals = sign.WaitForBytes(ByteCount(expected));
    sign.StopReading();
    const std::vector<std::string> frames = SentFrames(arrivals, expected);
    EXPECT_EQ(frames, expected);

    const signsim::DecodedUpload decoded = signsim::DecodeUpload(c.edition, frames);
    EXPECT_EQ(decoded.length, std::optional<std::int64_t>(c.text.size()));
    EXPECT_EQ(decoded.text, c.text.substr(0, kCharacterFrames));
    EXPECT_EQ(decoded.speed, c.speed);
    EXPECT_EQ(decoded.frames, static_cast<int>(expected.size()));
    EXPECT_EQ(decoded.anomalies, std::vector<std::string>{});

    if (!c.terminal) {
        EXPECT_EQ(Errors(), c.warning);
        return;
    }
    // One line rewritten in place: "\r" before each new state of it, one line break at the
    // end, which the terminal shows as CR LF.
    ASSERT_TRUE(WaitFor([&] {
        const std::string shown = Joined(terminal.WaitForBytes(0));
        return shown.size() >= 2 && shown.compare(shown.size() - 2, 2, "\r\n") == 0;
    }));
    std::string shown = Joined(terminal.WaitForBytes(0));
    terminal.StopReading();
    const std::string warning = c.warning.substr(0, c.warning.size() - 1) + "\r\n";
    ASSERT_EQ(shown.substr(0, warning.size()), warning);
    const std::string line = shown.substr(warning.size());
    const std::string prefix = stream::ProgressPrefix(c.edition);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(line.rfind("\r[" + std::string(40, '.') + "] " + prefix + "0 %", 0), 0u) << line;
    EXPECT_NE(line.find("] " + prefix + "50 %\r"), std::string::npos) << line;
    const std::string last = "\r[" + std::string(40, '#') + "] " + prefix + "100 %\r\n";
    EXPECT_EQ(line.substr(line.size() - last.size()), last);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Editions, SendUpload,
    testing::Values(
        // Windows-1251 bytes from a file: lone CR and LF made CR LF, cut at the zero byte; a
        // negative speed with its minus sign; COM2 through QUILLON_COM2.
        UploadCase{"S_Windows1251File", {"--edition", "S", "--speed", "-2"},
                   PortChoice::Com2ByNumber, true,
                   std::string("Hi \xCF\xF0\xE8\r\nA\rB\nC\0not sent", 21),
                   Edition::S, {"15", "0", "-2"}, "Hi \xCF\xF0\xE8\r\nA\r\nB\r\nC", -2,
                   false, ""},
        // UTF-8 on standard input, "?" for what Windows-1251 lacks and has no best fit for,
        // each named once on standard error; COM1 by default.
        UploadCase{"D_Utf8StandardInput", {"--utf8"}, PortChoice::Com1ByDefault, false,
                   "Привет, €№ ₽😀\xFF\n", Edition::D, {"0", "0", "1", "6"},
                   "\xCF\xF0\xE8\xE2\xE5\xF2, \x88\xB9 ???\r\n", std::nullopt, false,
                   "quillon-send: 3 characters replaced to fit the sign: \"₽\" → \"?\", "
                   "\"😀\" → \"?\", \"\uFFFD\" → \"?\"\n"},
        // UTF-8 from a file: best fits for what Windows-1251 lacks, its own dashes, quotes and
        // ellipsis kept.
        UploadCase{"D_Utf8BestFit", {"--utf8"}, PortChoice::Com2ByNumber, true,
                   "Grüße — “café” … 😀", Edition::D, {"0", "0", "1", "9"},
                   "Grusse \x97 \x93" "cafe\x94 \x85 ?", std::nullopt, false,
                   "quillon-send: 4 characters replaced to fit the sign: \"ü\" → \"u\", "
                   "\"ß\" → \"ss\", \"é\" → \"e\", \"😀\" → \"?\"\n"},
        // UTF-8 that Windows-1251 holds whole: no note.
        UploadCase{"D_Utf8NothingReplaced", {"--utf8"}, PortChoice::Com1ByDefault, false,
                   "Привет, «мир» — №1…", Edition::D, {"0", "0", "1", "9"},
                   "\xCF\xF0\xE8\xE2\xE5\xF2, \xAB\xEC\xE8\xF0\xBB \x97 \xB9" "1\x85",
                   std::nullopt, false, ""},
        // A text longer than the character frames, "-" for standard input, a device path,
        // progress on a terminal.
        UploadCase{"C_LongTextOnATerminal", {"--edition", "C", "-"}, PortChoice::DevicePath,
                   false, Letters(600), Edition::C, {"0", "6", "0", "0"}, Letters(600),
                   std::nullopt, true,
                   "quillon-send: warning: the text has 600 characters; the sign shows the "
                   "first 509 and not the last 91\n"}),
    [](const testing::TestParamInfo<UploadCase>& row) { return std::string(row.param.name); });
// clang-format on

// --- Exit statuses -------------------------------------------------------------------------

struct OpenFailureCase {
    const char* name;
    std::vector<std::string> arguments;  // "<sign>": the test's pseudo-terminal
    std::string message;                 // "<sign>" as above
};

void PrintTo(const OpenFailureCase& row, std::ostream* out) {
    *out << row.name;
}

std::string WithSign(std::string text, const std::string& sign) {
    if (const auto at = text.find("<sign>"); at != std::string::npos) {
        text.replace(at, 6, sign);
    }
    return text;
}

class SendOpenFailure : public SendProgram, public testing::WithParamInterface<OpenFailureCase> {};

TEST_P(SendOpenFailure, ExitsWithThePortsMessage) {
    const OpenFailureCase& c = GetParam();
    Pty sign;
    // The sign's line is taken by another program.
    SerialPort other;
    other.SetDevicePath(sign.SlavePath());
    other.Open();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(WithSign(argument, sign.SlavePath()));
    }
    const auto child = Start(arguments, "AB");
    EXPECT_EQ(child->Wait(kGiveUp), 1);
    EXPECT_EQ(Errors(), WithSign(c.message, sign.SlavePath()));
    EXPECT_EQ(Output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SendOpenFailure,
    testing::Values(
        OpenFailureCase{"DevicePathNotFound",
                        {"--port", "/nonexistent/quillon-send-test-sign"},
                        "quillon-send: Specified device not found "
                        "(/nonexistent/quillon-send-test-sign).\n"},
        OpenFailureCase{"Com1NotFound",
                        {},
                        "quillon-send: Specified device not found "
                        "(/nonexistent/quillon-send-test-com1).\n"},
        OpenFailureCase{"Com2NotFound",
                        {"--port", "2"},
                        "quillon-send: Specified device not found "
                        "(/nonexistent/quillon-send-test-com2).\n"},
        OpenFailureCase{
            "PortZero", {"--port", "0"}, "quillon-send: Specified device not found (COM0).\n"},
        OpenFailureCase{"NotATerminal",
                        {"--port", "/dev/null"},
                        "quillon-send: Can't open specified device /dev/null "
                        "(Error 25, Inappropriate ioctl for device)\n"},
        OpenFailureCase{"Busy",
                        {"--port", "<sign>"},
                        "quillon-send: Can't open specified device <sign> "
                        "(Error 16, Device or resource busy)\n"},
        OpenFailureCase{"FileNotFound",
                        {"/nonexistent/quillon-send-test.txt"},
                        "quillon-send: Cannot open file /nonexistent/quillon-send-test.txt "
                        "(No such file or directory)\n"}),
    [](const testing::TestParamInfo<OpenFailureCase>& row) { return std::string(row.param.name); });

TEST_F(SendProgram, DeviceFailingMidUploadEndsItWithThePortsMessage) {
    Pty sign;
    sign.StartReading();
    const auto child = Start({}, "AB", sign.SlavePath());
    ASSERT_EQ(Joined(sign.WaitForBytes(4)).substr(0, 4), "0002");
    // The sign goes away.
    sign.CloseMaster();
    EXPECT_EQ(child->Wait(kGiveUp), 1);
    EXPECT_EQ(Errors(), "quillon-send: Device failed: " + sign.SlavePath() +
                            " (Error 5, Input/output error)\n");
}

struct BadCommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
};

void PrintTo(const BadCommandLineCase& row, std::ostream* out) {
    *out << row.name;
}

class SendBadCommandLine : public SendProgram,
                           public testing::WithParamInterface<BadCommandLineCase> {};

TEST_P(SendBadCommandLine, ExitsWithTheUsageAndSendsNothing) {
    Pty sign;
    sign.StartReading();
    const auto child = Start(GetParam().arguments, "AB", sign.SlavePath());
    EXPECT_EQ(child->Wait(kGiveUp), 2);
    EXPECT_EQ(Errors(), "quillon-send: " + GetParam().error +
                            "\n"
                            "Usage: quillon-send [--edition S|D|C] [--port N|DEVICE] [--speed N] "
                            "[--utf8] [FILE|-]\n"
                            "Try 'quillon-send --help' for more.\n");
    EXPECT_EQ(Output(), "");
    // The port was never opened: the sign's line is free.
    SerialPort probe;
    probe.SetDevicePath(sign.SlavePath());
    EXPECT_NO_THROW(probe.Open());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SendBadCommandLine,
    testing::Values(
        BadCommandLineCase{"UnknownOption", {"--verbose"}, "unknown option '--verbose'"},
        BadCommandLineCase{"SpeedNotAnInteger",
                           {"--edition", "S", "--speed", "fast"},
                           "--speed: 'fast' is not a valid integer value"},
        BadCommandLineCase{
            "UnknownEdition", {"--edition", "E"}, "--edition: 'E' is no edition: S, D or C"}),
    [](const testing::TestParamInfo<BadCommandLineCase>& row) {
        return std::string(row.param.name);
    });

TEST_F(SendProgram, HelpGoesToStandardOutput) {
    const auto child = Start({"--help"}, "");
    EXPECT_EQ(child->Wait(kGiveUp), 0);
    EXPECT_EQ(Output().rfind("Usage: quillon-send [--edition S|D|C]", 0), 0u) << Output();
    EXPECT_EQ(Errors(), "");
}

struct StopCase {
    int signal;
    int status;
};

class SendStopped : public SendProgram, public testing::WithParamInterface<StopCase> {};

TEST_P(SendStopped, SignalMidUploadStopsItAtOnce) {
    Pty sign;
    sign.StartReading();
    const auto child = Start({}, "AB", sign.SlavePath());
    ASSERT_GE(Joined(sign.WaitForBytes(5)).size(), 5u);
    ::kill(child->Pid(), GetParam().signal);
    EXPECT_EQ(child->Wait(kGiveUp), GetParam().status);
    // It ended long before the last frame: what the sign got is a beginning of the stream.
    const std::string expected = "0002AB" + std::string(kCharacterFrames - 2, ' ');
    const std::string received = Joined(sign.WaitForBytes(0));
    EXPECT_LT(received.size(), expected.size());
    EXPECT_EQ(received, expected.substr(0, received.size()));
    EXPECT_EQ(Errors(), "");
    // The port is free again.
    SerialPort probe;
    probe.SetDevicePath(sign.SlavePath());
    EXPECT_NO_THROW(probe.Open());
}

INSTANTIATE_TEST_SUITE_P(Signals, SendStopped,
                         testing::Values(StopCase{SIGINT, 130}, StopCase{SIGTERM, 143}));

// Whether the process has its own handlers for SIGINT and SIGTERM yet.
bool CatchesStopSignals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            const unsigned long long wanted = (1ULL << (SIGINT - 1)) | (1ULL << (SIGTERM - 1));
            return (caught & wanted) == wanted;
        }
    }
    return false;
}

TEST_F(SendProgram, SignalWhileTheTextIsStillComingStopsIt) {
    // Standard input is a pipe whose writer never writes or closes.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    Pty sign;
    sign.StartReading();
    const auto child = StartWithInputFrom({"--port", sign.SlavePath()},
                                          "/proc/self/fd/" + std::to_string(ends[0]));
    ASSERT_TRUE(WaitFor([&] { return CatchesStopSignals(child->Pid()); }));
    ::kill(child->Pid(), SIGINT);
    EXPECT_EQ(child->Wait(kGiveUp), 130);
    EXPECT_EQ(Errors(), "");
    ::close(ends[0]);
    ::close(ends[1]);
}

struct FifoStopCase {
    const char* name;
    int signal;
    int status;
    bool writer;  // a writer holds the FIFO open and writes nothing: the program is reading
};

class SendStoppedOnAFifo : public SendProgram, public testing::WithParamInterface<FifoStopCase> {};

TEST_P(SendStoppedOnAFifo, EndsWhatItIsOpeningOrReading) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto child = Start({fifo}, "");
    ASSERT_TRUE(WaitFor([&] { return CatchesStopSignals(child->Pid()); }));
    int writer = -1;
    if (GetParam().writer) {
        // A writer's open succeeds once the program has the FIFO open for reading.
        ASSERT_TRUE(WaitFor([&] {
            writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return writer >= 0;
        }));
    }
    ::kill(child->Pid(), GetParam().signal);
    const int ending = child->Wait(kGiveUp);
    EXPECT_EQ(ending, GetParam().status) << ChildProcess::Describe(ending);
    EXPECT_EQ(Errors(), "");
    if (writer >= 0) {
        ::close(writer);
    }
}

INSTANTIATE_TEST_SUITE_P(Fifos, SendStoppedOnAFifo,
                         testing::Values(FifoStopCase{"SigintWhileOpening", SIGINT, 130, false},
                                         FifoStopCase{"SigtermWhileOpening", SIGTERM, 143, false},
                                         FifoStopCase{"SigintWhileReading", SIGINT, 130, true},
                                         FifoStopCase{"SigtermWhileReading", SIGTERM, 143, true}),
                         [](const testing::TestParamInfo<FifoStopCase>& row) {
                             return std::string(row.param.name);
                         });

// --- Standard descriptors that its starter closed ---------------------------------------------

// Where a descriptor of the process leads, as /proc shows it: a path, "pipe:[…]", ….
std::string Target(pid_t pid, int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
        .string();
}

TEST_F(SendProgram, ClosedStandardInputIsAnEmptyText) {
    // quillon-send <&- : its own stop-signal pipe must not become the text it waits for.
    std::vector<std::string> command{QUILLON_SEND_BINARY, "--port", kNowhere1};
    ChildProcess child(command,
                       {.input = "", .outputFd = output_, .errorFd = error_, .environment = {}});
    EXPECT_EQ(child.Wait(kGiveUp), 1);
    EXPECT_EQ(Errors(),
              "quillon-send: Specified device not found (" + std::string(kNowhere1) + ").\n");
}

TEST_F(SendProgram, ClosedOutputAndErrorLeadToTheNullDeviceAndTheUploadGoesOn) {
    // quillon-send >&- 2>&- with a text the sign cuts: the warning about the cut goes nowhere,
    // not into a file the program opened itself.
    const std::string text = Letters(kCharacterFrames + 91);
    Pty sign;
    sign.StartReading();
    std::vector<std::string> command{QUILLON_SEND_BINARY, "--port", sign.SlavePath()};
    ChildProcess child(command, {.input = File("text.txt", text),
                                 .outputFd = ChildProcess::kClosed,
                                 .errorFd = ChildProcess::kClosed,
                                 .environment = {}});
    ASSERT_FALSE(sign.WaitForBytes(1).empty());
    EXPECT_EQ(Target(child.Pid(), STDOUT_FILENO), "/dev/null");
    EXPECT_EQ(Target(child.Pid(), STDERR_FILENO), "/dev/null");
    EXPECT_EQ(child.Wait(kGiveUp), 0);

    const std::vector<std::string> expected = ExpectedFrames({"0", "6", "0", "0"}, text);
    const std::vector<Arrival> arrivals = sign.WaitForBytes(ByteCount(expected));
    sign.StopReading();
    EXPECT_EQ(SentFrames(arrivals, expected), expected);
}

TEST_F(SendProgram, AWarningNobodyReadsStopsNothing) {
    // Standard error is a pipe whose reader has gone (quillon-send 2>&1 | true).
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const std::string text = Letters(kCharacterFrames + 1);
    Pty sign;
    sign.StartReading();
    const auto child = Start({"--port", sign.SlavePath()}, text, kNowhere1, kNowhere2, ends[1]);
    ::close(ends[1]);
    EXPECT_EQ(child->Wait(kGiveUp), 0);

    const std::vector<std::string> expected = ExpectedFrames({"0", "5", "1", "0"}, text);
    const std::vector<Arrival> arrivals = sign.WaitForBytes(ByteCount(expected));
    sign.StopReading();
    EXPECT_EQ(SentFrames(arrivals, expected), expected);
}

// --- A sender killed mid-upload ---------------------------------------------------------------

// A command as the unprivileged user nobody runs it, where the test runs as root: exclusive
// mode refuses other users only, so root would never see a port left locked.
std::vector<std::string> AsAPlainUser(std::vector<std::string> command) {
    if (::geteuid() == 0) {
        command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                         "--clear-groups", "--"});
    }
    return command;
}

// Lines as a program writes them to a pipe, each taken as soon as it is whole.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line that starts with the prefix, or "" when none comes in time or at all.
    std::string Next(const std::string& prefix) {
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
        for (;;) {
            for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (line.rfind(prefix, 0) == 0) {
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - std::chrono::steady_clock::now());
            pollfd readable{fd_, POLLIN, 0};
            char chunk[4096];
            ssize_t got = 0;
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0 ||
                (got = ::read(fd_, chunk, sizeof chunk)) <= 0) {
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

TEST_F(SendProgram, ASenderKilledMidUploadLeavesTheVirtualSignFree) {
    // Everyone may write the folder: signsim writes its path file there as the plain user.
    fs::permissions(dir_, fs::perms::all);
    int jsonLines[2];
    ASSERT_EQ(::pipe2(jsonLines, O_CLOEXEC), 0);
    const std::string pathFile = (dir_ / "sign.path").string();
    ChildProcess sign(
        AsAPlainUser({SIGNSIM_BINARY, "--jsonl", "--path-file", pathFile}),
        {.input = "/dev/null", .outputFd = jsonLines[1], .errorFd = -1, .environment = {}});
    ::close(jsonLines[1]);
    LineReader lines(jsonLines[0]);
    std::string port;
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream(pathFile) >> port;
        return !port.empty();
    }));

    const std::vector<std::string> send{QUILLON_SEND_BINARY, "--port", port,
                                        File("text.txt", Letters(100))};
    ChildProcess killed(AsAPlainUser(send),
                        {.input = "/dev/null", .outputFd = -1, .errorFd = -1, .environment = {}});
    ASSERT_NE(lines.Next(R"({"frame":10,)"), "") << "the upload did not start";
    ::kill(killed.Pid(), SIGKILL);
    ASSERT_EQ(killed.Wait(kGiveUp), ChildProcess::kSignalled + SIGKILL);
    // The sign reports the upload cut short once the line has been quiet for its pause.
    ASSERT_NE(lines.Next(R"({"upload":1,)"), "");

    ChildProcess next(AsAPlainUser(send),
                      {.input = "/dev/null", .outputFd = -1, .errorFd = error_, .environment = {}});
    EXPECT_EQ(next.Wait(kGiveUp), 0) << Errors();
    ::kill(sign.Pid(), SIGTERM);
    EXPECT_EQ(sign.Wait(kGiveUp), 0);
    ::close(jsonLines[0]);
}

}  // namespace
