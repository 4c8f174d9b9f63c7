// quillon-send.exe as a Windows user or script runs it, under Wine: the real program started
// with CreateProcessW, the sign a pseudo-terminal behind a COM port (the pseudo-terminal
// server of scripts/test-windows-serial.sh), its stream cut at its silences. The script runs
// the tests on a console, which Ctrl+C and the progress line need.
//
// The program is the build's, named by its Linux path: Wine finds it on the drive of the
// test's folder, Z:, the Linux root.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Arrivals.h"
#include "Letters.h"
#include "PtyPort.h"
#include "SentFrames.h"
#include "TempFolder.h"
#include "Utf16Win32.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using sendtest::ByteCount;
using sendtest::ExpectedFrames;
using sendtest::kCharacterFrames;
using sendtest::SentFrames;

// Far beyond the 15.4 s of an upload; only keeps a broken test from hanging.
constexpr auto kGiveUp = 90s;
constexpr DWORD kTimedOut = 0xFFFFFFFF;
// The test run maps COM1 to COM32 and nothing else.
constexpr int kUnmappedPort = 33;
const char* const kNoConsole =
    "the test has no console: scripts/test-windows-serial.sh runs the tests on one";

std::string Utf8(const std::wstring& wide) {
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

// One argument of a command line, as CommandLineToArgvW and the C runtime read it back.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted.push_back(c);
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');  // before the closing quote
    quoted.push_back(L'"');
    return quoted;
}

// A handle closed once.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { Close(); }
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        return *this;
    }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (handle_ != nullptr) {
            ::CloseHandle(handle_);
            handle_ = nullptr;
        }
    }

private:
    HANDLE handle_ = nullptr;
};

// quillon-send.exe running with the standard handles given, in a process group of its own, so
// that Ctrl+C can be aimed at it alone.
class Sender {
public:
    Sender(const std::vector<std::string>& arguments, HANDLE input, HANDLE output, HANDLE error) {
        std::wstring line = Quoted(fs::absolute(QUILLON_SEND_BINARY).make_preferred().wstring());
        for (const std::string& argument : arguments) {
            line += L" " + Quoted(WideFromUtf8(argument));
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = error;
        // Only these handles go to the program, and only while it starts.
        const HANDLE given[] = {input, output, error};
        for (const HANDLE handle : given) {
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
        PROCESS_INFORMATION process{};
        const BOOL started =
            ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                             nullptr, nullptr, &startup, &process);
        const DWORD startError = started ? 0 : ::GetLastError();
        for (const HANDLE handle : given) {
            ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
        }
        if (!started) {
            throw std::runtime_error("cannot start quillon-send.exe (error " +
                                     std::to_string(startError) + ")");
        }
        ::CloseHandle(process.hThread);
        process_ = Handle(process.hProcess);
        pid_ = process.dwProcessId;
    }
    ~Sender() {
        if (::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(process_.Get(), kTimedOut);
            ::WaitForSingleObject(process_.Get(), INFINITE);
        }
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    // The exit code, or kTimedOut when it has not ended by then.
    DWORD Wait(std::chrono::milliseconds giveUp = kGiveUp) {
        if (::WaitForSingleObject(process_.Get(), static_cast<DWORD>(giveUp.count())) !=
            WAIT_OBJECT_0) {
            return kTimedOut;
        }
        DWORD code = kTimedOut;
        ::GetExitCodeProcess(process_.Get(), &code);
        return code;
    }
    bool Running() const { return ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

    // Ctrl+C for the program's process group, as the console gives it.
    bool CtrlC() const { return ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, pid_); }

    DWORD Pid() const { return pid_; }
    HANDLE Process() const { return process_.Get(); }

private:
    Handle process_;
    DWORD pid_ = 0;
};

SECURITY_ATTRIBUTES* NotInherited() {
    static SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    return &attributes;
}

Handle OpenFile(const fs::path& path, bool write) {
    return Handle(::CreateFileW(path.wstring().c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NotInherited(),
                                write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A screen buffer of the test's console, of its own.
Handle ConsoleBuffer() {
    return Handle(::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, NotInherited(),
                                              CONSOLE_TEXTMODE_BUFFER, nullptr));
}

// The rows of a screen buffer up to the cursor's, without the blanks at their ends, with the
// buffer's width and the cursor's column.
struct Screen {
    std::vector<std::string> rows;
    std::size_t width = 0;
    int cursorColumn = 0;
};

// The rows that lines of ASCII fill on a screen of that width: a longer line goes on in the
// next row.
std::vector<std::string> Rows(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> rows;
    for (const std::string& line : lines) {
        for (std::size_t at = 0; at == 0 || at < line.size(); at += width) {
            rows.push_back(line.substr(at, width));
        }
    }
    return rows;
}

Screen ReadScreen(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    Screen screen;
    if (!::GetConsoleScreenBufferInfo(buffer, &info)) {
        return screen;
    }
    screen.width = static_cast<std::size_t>(info.dwSize.X);
    screen.cursorColumn = info.dwCursorPosition.X;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(buffer, row.data(), static_cast<DWORD>(row.size()),
                                      COORD{0, y}, &read);
        row.resize(read);
        row.erase(row.find_last_not_of(L' ') + 1);
        screen.rows.push_back(Utf8(row));
    }
    return screen;
}

// Where the program's standard input comes from.
enum class Input { File, Pipe, Null };

class SendProgram : public testing::Test {
protected:
    // Starts quillon-send.exe: standard input from a file holding the bytes, a pipe the test
    // writes them to and closes (left open in pipeWriter_ without bytes), or NUL; standard output
    // to a file; standard error to a file, or to the console buffer given.
    std::unique_ptr<Sender> Start(const std::vector<std::string>& arguments, Input input,
                                  const std::string& bytes = "", HANDLE console = nullptr) {
        output_ = OpenFile(dir_.Path() / "stdout", true);
        error_ = OpenFile(dir_.Path() / "stderr", true);
        Handle standardInput;
        if (input == Input::File) {
            standardInput = OpenFile(dir_.File("stdin", bytes), false);
        } else if (input == Input::Null) {
            standardInput = OpenFile("NUL", false);
        } else {
            HANDLE read = nullptr;
            HANDLE write = nullptr;
            EXPECT_TRUE(::CreatePipe(&read, &write, NotInherited(), 0));
            standardInput = Handle(read);
            pipeWriter_ = Handle(write);
        }
        auto sender = std::make_unique<Sender>(arguments, standardInput.Get(), output_.Get(),
                                               console != nullptr ? console : error_.Get());
        if (input == Input::Pipe && !bytes.empty()) {
            DWORD written = 0;
            EXPECT_TRUE(::WriteFile(pipeWriter_.Get(), bytes.data(),
                                    static_cast<DWORD>(bytes.size()), &written, nullptr));
            pipeWriter_.Close();
        }
        return sender;
    }

    std::string Output() { return ReadFile(dir_.Path() / "stdout"); }
    std::string Errors() { return ReadFile(dir_.Path() / "stderr"); }

    sendtest::TempFolder dir_;
    Handle output_;
    Handle error_;
    Handle pipeWriter_;
};

// --- The stream --------------------------------------------------------------------------

enum class PortChoice { Number, Name };

struct UploadCase {
    const char* name;
    std::vector<std::string> options;
    PortChoice port;
    bool fromFile;  // the text from a file named on the command line, else standard input
    Input input;
    std::string bytes;  // the text's bytes
    std::vector<std::string> header;
    std::string text;  // Windows-1251, the whole text that the header announces
    bool console;      // standard error is a console
    std::string warning;
};

void PrintTo(const UploadCase& row, std::ostream* out) {
    *out << row.name;
}

class SendUpload : public SendProgram, public testing::WithParamInterface<UploadCase> {};

TEST_P(SendUpload, TheSignReceivesTheLoadersStreamByteForByte) {
    const UploadCase& c = GetParam();
    PtyPort sign;
    sign.StartReading();
    Handle console;
    if (c.console) {
        console = ConsoleBuffer();
        ASSERT_NE(console.Get(), nullptr) << kNoConsole;
    }
    std::vector<std::string> arguments = c.options;
    const std::string number = std::to_string(sign.PortNum());
    arguments.insert(arguments.end(),
                     {"--port", c.port == PortChoice::Name ? "com" + number : number});
    if (c.fromFile) {
        arguments.push_back(dir_.File("text.txt", c.bytes));
    }
    const auto sender = Start(arguments, c.input, c.fromFile ? "" : c.bytes, console.Get());
    ASSERT_EQ(sender->Wait(), 0u) << Errors();

    const std::vector<std::string> expected = ExpectedFrames(c.header, c.text);
    const std::vector<Arrival> arrivals = sign.WaitForBytes(ByteCount(expected));
    sign.StopReading();
    EXPECT_EQ(SentFrames(arrivals, expected), expected);
    EXPECT_EQ(Output(), "");

    if (!c.console) {
        // The C runtime's text mode ends the lines with CR LF.
        EXPECT_EQ(Errors(), c.warning.empty() ? "" : c.warning + "\r\n");
        return;
    }
    // The warning, then one line rewritten in place and ended.
    EXPECT_EQ(Errors(), "");
    const Screen screen = ReadScreen(console.Get());
    const std::vector<std::string> lines{c.warning, "[" + std::string(40, '#') + "] Load 100 %",
                                         ""};
    EXPECT_EQ(screen.rows, Rows(lines, screen.width));
    EXPECT_EQ(screen.cursorColumn, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Editions, SendUpload,
    testing::Values(
        // Windows-1251 bytes from a file named on the command line, CR LF and Ctrl+Z as they
        // are, a lone CR or LF made CR LF, cut at the zero byte; a negative speed with its minus
        // sign; the port by its name in lower case.
        UploadCase{"S_FileWithCrLfAndCtrlZ", {"--edition", "S", "--speed", "-2"},
                   PortChoice::Name, true, Input::Null,
                   std::string("Hi \xCF\xF0\xE8\r\nA\x1A\rB\nC\0not sent", 23),
                   {"16", "0", "-2"}, "Hi \xCF\xF0\xE8\r\nA\x1A\r\nB\r\nC", false, ""},
        // UTF-8 through a pipe, CR LF kept: the best fit for what Windows-1251 lacks, "?" where
        // there is none, and standard error naming them.
        UploadCase{"D_Utf8ThroughAPipe", {"--utf8"}, PortChoice::Number, false,
                   Input::Pipe, "Привет, €№ ß₽😀\xFF\r\n", {"0", "0", "1", "8"},
                   "\xCF\xF0\xE8\xE2\xE5\xF2, \x88\xB9 ss???\r\n", false,
                   "quillon-send: 4 characters replaced to fit the sign: \"ß\" → \"ss\", "
                   "\"₽\" → \"?\", \"😀\" → \"?\", \"\uFFFD\" → \"?\""},
        // A text longer than the character frames from a file as standard input, "-" for it;
        // the warning and the progress on a console.
        UploadCase{"C_LongTextOnAConsole", {"--edition", "C", "-"}, PortChoice::Number, false,
                   Input::File, Letters(600), {"0", "6", "0", "0"}, Letters(600),
                   true,
                   "quillon-send: warning: the text has 600 characters; the sign shows the "
                   "first 509 and not the last 91"},
        // The same text with standard error a file: the warning only.
        UploadCase{"D_LongTextNoConsole", {}, PortChoice::Number, false,
                   Input::File, Letters(510), {"0", "5", "1", "0"}, Letters(510),
                   false,
                   "quillon-send: warning: the text has 510 characters; the sign shows the "
                   "first 509 and not the last 1"}),
    [](const testing::TestParamInfo<UploadCase>& row) { return std::string(row.param.name); });
// clang-format on

// --- Exit statuses -------------------------------------------------------------------------

struct FailureCase {
    const char* name;
    // "<sign>": the number of the test's pseudo-terminal's port; "<folder>": the test's folder
    std::vector<std::string> arguments;
    DWORD status;
    std::string errors;  // "<folder>" as above
};

void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

std::string Replaced(std::string text, const std::string& what, const std::string& by) {
    if (const auto at = text.find(what); at != std::string::npos) {
        text.replace(at, what.size(), by);
    }
    return text;
}

class SendFailure : public SendProgram, public testing::WithParamInterface<FailureCase> {};

TEST_P(SendFailure, ExitsWithTheMessageAndSendsNothing) {
    const FailureCase& c = GetParam();
    PtyPort sign;
    sign.StartReading();
    const std::string folder = dir_.Path().string();
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(Replaced(Replaced(argument, "<sign>", std::to_string(sign.PortNum())),
                                     "<folder>", folder));
    }
    const auto sender = Start(arguments, Input::File, "AB");
    EXPECT_EQ(sender->Wait(), c.status);
    EXPECT_EQ(Errors(), Replaced(c.errors, "<folder>", folder));
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(Joined(sign.WaitForBytes(0)), "");
}

const std::string kUsage =
    "Usage: quillon-send [--edition S|D|C] [--port N|DEVICE] [--speed N] [--utf8] [FILE|-]\r\n"
    "Try 'quillon-send --help' for more.\r\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, SendFailure,
    testing::Values(
        // What the system says for a port that nothing is mapped to.
        FailureCase{"UnmappedPortNumber", {"--port", std::to_string(kUnmappedPort)}, 1,
                    "quillon-send: Specified device not found (\\\\.\\COM33).\r\n"},
        FailureCase{"UnmappedPortName", {"--port", "COM33"}, 1,
                    "quillon-send: Specified device not found (\\\\.\\COM33).\r\n"},
        FailureCase{"PortZero", {"--port", "0"}, 1,
                    "quillon-send: Specified device not found (COM0).\r\n"},
        FailureCase{"FileNotFound", {"--port", "<sign>", "<folder>\\missing.txt"}, 1,
                    "quillon-send: Cannot open file <folder>\\missing.txt "
                    "(No such file or directory)\r\n"},
        // A name in letters that no ANSI code page has all of: the arguments are read as
        // UTF-16, the message written in UTF-8.
        FailureCase{"FileNotFoundByAName", {"--port", "<sign>", "<folder>\\текст ü.txt"}, 1,
                    "quillon-send: Cannot open file <folder>\\текст ü.txt "
                    "(No such file or directory)\r\n"},
        FailureCase{"UnknownOption", {"--port", "<sign>", "--verbose"}, 2,
                    "quillon-send: unknown option '--verbose'\r\n" + kUsage},
        FailureCase{"EmptyPort", {"--port="}, 2,
                    "quillon-send: --port: a port number or a device path is needed\r\n" +
                        kUsage},
        FailureCase{"UnknownEdition", {"--port", "<sign>", "--edition", "E"}, 2,
                    "quillon-send: --edition: 'E' is no edition: S, D or C\r\n" + kUsage}),
    [](const testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(SendProgram, HelpGoesToStandardOutputWithThisSystemsPorts) {
    const auto sender = Start({"--help"}, Input::Null);
    EXPECT_EQ(sender->Wait(), 0u);
    const std::string help = Output();
    EXPECT_EQ(help.rfind("Usage: quillon-send [--edition S|D|C]", 0), 0u) << help;
    EXPECT_NE(help.find("port COM<N> (the device \\\\.\\COM<N>), also given as COM<N>,\r\n"),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("line, 130 stopped by Ctrl+C or Ctrl+Break.\r\n"), std::string::npos)
        << help;
    EXPECT_EQ(Errors(), "");
}

// --- Ctrl+C ----------------------------------------------------------------------------------

TEST_F(SendProgram, CtrlCMidUploadStopsItAtOnce) {
    PtyPort sign;
    sign.StartReading();
    const auto sender = Start({"--port", std::to_string(sign.PortNum())}, Input::File, "AB");
    // The handler is in place before the port opens.
    std::string received;
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (received.size() < 5 && sender->Running() && std::chrono::steady_clock::now() < giveUp) {
        received = Joined(sign.WaitForBytes(5));
    }
    ASSERT_GE(received.size(), 5u) << Errors();
    ASSERT_TRUE(sender->CtrlC()) << kNoConsole;
    EXPECT_EQ(sender->Wait(), 130u);
    // It ended long before the last frame: what the sign got is a beginning of the stream.
    const std::string expected = "0002AB" + std::string(kCharacterFrames - 2, ' ');
    received = Joined(sign.WaitForBytes(0));
    EXPECT_LT(received.size(), expected.size());
    EXPECT_EQ(received, expected.substr(0, received.size()));
    EXPECT_EQ(Errors(), "");
}

// The text comes from a named pipe that the test holds open and never writes: the program
// waits in it for text, with its handler in place, once it has the pipe open.
TEST_F(SendProgram, CtrlCWhileTheTextIsStillComingStopsIt) {
    PtyPort sign;
    sign.StartReading();
    const std::wstring name =
        L"\\\\.\\pipe\\quillon-send-test-" + std::to_wstring(::GetCurrentProcessId());
    const Handle pipe(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                         NotInherited()));
    ASSERT_NE(pipe.Get(), nullptr);
    const Handle connected(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED connection{};
    connection.hEvent = connected.Get();
    if (!::ConnectNamedPipe(pipe.Get(), &connection)) {
        ASSERT_TRUE(::GetLastError() == ERROR_IO_PENDING ||
                    ::GetLastError() == ERROR_PIPE_CONNECTED);
    }
    const auto sender = Start({"--port", std::to_string(sign.PortNum()), Utf8(name)}, Input::Null);
    // The program opens the pipe, or ends if it cannot.
    const HANDLE waits[] = {connected.Get(), sender->Process()};
    ASSERT_EQ(::WaitForMultipleObjects(
                  2, waits, FALSE, static_cast<DWORD>(std::chrono::milliseconds(kGiveUp).count())),
              WAIT_OBJECT_0)
        << Errors();
    ASSERT_TRUE(sender->CtrlC()) << kNoConsole;
    EXPECT_EQ(sender->Wait(), 130u);
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(Joined(sign.WaitForBytes(0)), "");
}

// Windows raises Ctrl+Break for a process group as it raises Ctrl+C, and the program takes both
// the same way. Wine 8 raises Ctrl+C only: this holds its answer, so that a Wine that starts to
// raise Ctrl+Break is noticed and the test above gets a row for it.
TEST_F(SendProgram, WineCannotRaiseCtrlBreak) {
    // The program waits for its text on a pipe, then finds no port.
    const auto sender = Start({"--port", std::to_string(kUnmappedPort)}, Input::Pipe);
    const BOOL raised = ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, sender->Pid());
    const DWORD error = ::GetLastError();
    EXPECT_FALSE(raised);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_HANDLE)) << kNoConsole;
    pipeWriter_.Close();
    EXPECT_EQ(sender->Wait(), 1u);
}

}  // namespace
