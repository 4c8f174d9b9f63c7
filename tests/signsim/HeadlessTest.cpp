// The signsim program itself in --jsonl mode, as scripts and the benchmark run it: it writes
// its pseudo-terminal's path to a file, prints a line per frame and per upload, and on SIGTERM
// reports the upload in progress and exits, removing the path file; a reader of its output that
// falls behind never holds up its reading. Also the program as a whole, window or not: how it
// stops and what it refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kGap = 40ms;
constexpr int kGiveUpMs = 20000;  // only a guard against a hanging test

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = ::testing::TempDir() + "signsim-XXXXXX";
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        dir_ = dir;
        pathFile_ = dir_ + "/path";
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {out_, err_, watch_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        std::remove(pathFile_.c_str());
        rmdir(dir_.c_str());
    }

    // Window mode runs on the offscreen platform. A plain user is nobody when the test runs as
    // root, else the test's own.
    void Start(std::vector<std::string> args, bool plainUser = false) {
        int outFds[2];
        int errFds[2];
        ASSERT_EQ(pipe2(outFds, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(errFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
        args.insert(args.begin(), SIGNSIM_BINARY);
        if (plainUser && geteuid() == 0) {
            args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                       "--clear-groups", "--"});
        }
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::string(*variable).rfind("QT_QPA_PLATFORM=", 0) != 0) {
                env.emplace_back(*variable);
            }
        }
        std::vector<char*> envp;
        for (std::string& variable : env) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(outFds[1]);
        close(errFds[1]);
        out_ = outFds[0];
        err_ = errFds[0];
    }

    // As a plain user who may not raise a thread's priority: no real-time priority and no nice
    // value below 0 for it, whatever the system's limits.
    void StartAsAPlainUser(std::vector<std::string> args) {
        // Everyone may write the folder: signsim writes its path file there.
        ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
        rlimit realtime{};
        rlimit nice{};
        ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &realtime), 0);
        ASSERT_EQ(getrlimit(RLIMIT_NICE, &nice), 0);
        const rlimit noRealtime{0, realtime.rlim_max};
        const rlimit noNice{0, nice.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_RTPRIO, &noRealtime), 0);
        ASSERT_EQ(setrlimit(RLIMIT_NICE, &noNice), 0);
        Start(std::move(args), true);
        EXPECT_EQ(setrlimit(RLIMIT_RTPRIO, &realtime), 0);
        EXPECT_EQ(setrlimit(RLIMIT_NICE, &nice), 0);
    }

    // Makes the pipe of the program's standard output as small as a pipe can be (a page),
    // before anything is written to it.
    void ShrinkOutput() {
        ASSERT_GE(fcntl(out_, F_SETPIPE_SZ, 4096), 4096);
        outputCapacity_ = fcntl(out_, F_GETPIPE_SZ);
    }

    // Returns as soon as standard output holds all it can, nothing of it having been read.
    bool OutputFull() {
        for (int waited = 0; waited < kGiveUpMs; waited += 10) {
            int held = 0;
            if (ioctl(out_, FIONREAD, &held) != 0) {
                return false;
            }
            if (held >= outputCapacity_) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // The exit status, or -1 if the program does not end.
    int WaitForExit() {
        for (int waited = 0; waited < kGiveUpMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    // Everything still to come on stdout, up to its end; each line whole.
    std::vector<std::string> RestOfOutput() {
        std::vector<std::string> lines;
        for (std::string line = NextLine(); !line.empty(); line = NextLine()) {
            lines.push_back(line);
        }
        return lines;
    }

    // Everything the program writes on stderr, up to its end.
    std::string Errors() {
        std::string text;
        char chunk[4096];
        pollfd fd{err_, POLLIN, 0};
        while (poll(&fd, 1, kGiveUpMs) > 0) {
            const ssize_t got = read(err_, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }

    // Bytes the program has read so far, from the kernel's count.
    std::uint64_t BytesRead() {
        std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
        std::string name;
        std::uint64_t value = 0;
        while (io >> name >> value) {
            if (name == "rchar:") {
                return value;
            }
        }
        return 0;
    }

    // Watches the folder for the path file, before the program starts.
    void WatchForPathFile() {
        watch_ = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch_, 0);
        ASSERT_GE(inotify_add_watch(watch_, dir_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    }

    // Returns as soon as the path file is in place.
    bool PathFileAppeared() {
        const std::string name = pathFile_.substr(pathFile_.rfind('/') + 1);
        alignas(inotify_event) char events[4096];
        pollfd fd{watch_, POLLIN, 0};
        while (poll(&fd, 1, kGiveUpMs) > 0) {
            const ssize_t got = read(watch_, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len > 0 && name == event->name) {
                    return true;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return false;
    }

    std::string WaitForPath() {
        for (int waited = 0; waited < kGiveUpMs; waited += 10) {
            std::ifstream file(pathFile_);
            std::string path;
            if (std::getline(file, path) && !path.empty()) {
                return path;
            }
            std::this_thread::sleep_for(10ms);
        }
        return {};
    }

    void Send(const std::string& path, const std::vector<std::string>& frames) {
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        for (const std::string& frame : frames) {
            ASSERT_EQ(write(fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
            std::this_thread::sleep_for(kGap);
        }
        close(fd);
    }

    // Like Send, with a pause of `gap`, but a line that the program has stopped reading ends the
    // sending (false) rather than the test.
    bool SendUnlessStuck(const std::string& path, const std::vector<std::string>& frames,
                         std::chrono::milliseconds gap) {
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            ADD_FAILURE() << path << ": " << std::strerror(errno);
            return false;
        }
        bool sent = true;
        for (std::size_t k = 0; sent && k < frames.size(); ++k) {
            const std::string& frame = frames[k];
            for (std::size_t written = 0; sent && written < frame.size();) {
                const ssize_t wrote = write(fd, frame.data() + written, frame.size() - written);
                if (wrote > 0) {
                    written += static_cast<std::size_t>(wrote);
                    continue;
                }
                pollfd line{fd, POLLOUT, 0};
                sent = (wrote < 0 && errno == EAGAIN) && poll(&line, 1, kGiveUpMs) > 0;
            }
            std::this_thread::sleep_for(gap);
        }
        close(fd);
        return sent;
    }

    // Takes what stdout holds, without waiting, so that the program never waits for the test.
    void TakeOutput() {
        pollfd fd{out_, POLLIN, 0};
        char chunk[65536];
        while (poll(&fd, 1, 0) > 0) {
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) {
                return;
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // The next line of output with the arrival times blanked out; empty at the end of output.
    // How late signsim read a frame is left out too: on a busy machine it may be late now and
    // then, and a frame it read late but whole is as good as any.
    std::string NextLine() { return WithoutLateness(LineWithLateness()); }

    // The lines of the next upload, one per frame, then the upload's own (as NextLine gives
    // them); its number; and whether signsim read any of its frames so late that the line held
    // more than one by then: every frame these tests send is one byte.
    struct Upload {
        int number = 0;
        std::vector<std::string> lines;
        bool readLate = false;
    };
    Upload NextUpload() {
        Upload upload;
        const std::regex mergedLate(R"(^\{"frame":\d+,"hex":"[0-9a-f]{4,}".*,"late":\d+\}$)");
        const std::regex uploadLine(R"(^\{"upload":(\d+),)");
        for (std::string line = LineWithLateness(); !line.empty(); line = LineWithLateness()) {
            upload.readLate = upload.readLate || std::regex_match(line, mergedLate);
            upload.lines.push_back(WithoutLateness(line));
            std::smatch number;
            if (std::regex_search(line, number, uploadLine)) {
                upload.number = std::stoi(number[1]);
                break;
            }
        }
        return upload;
    }

    std::string dir_;
    std::string pathFile_;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int watch_ = -1;
    int outputCapacity_ = 0;
    std::string buffer_;

private:
    static std::string WithoutLateness(const std::string& line) {
        return std::regex_replace(line, std::regex(R"(,"late":\d+)"), "");
    }

    // As NextLine, with how late signsim read a frame kept.
    std::string LineWithLateness() {
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                const std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return std::regex_replace(line, std::regex(R"("ms":\d+)"), R"("ms":_)");
            }
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, kGiveUpMs) <= 0) {
                return {};
            }
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) {
                return {};
            }
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
};

// On a busy machine signsim itself may now and then read so late that frames the line held
// apart came to it together. It takes them as one frame then, marked with how late it was: such
// an upload shows nothing of what a test is after, and is sent again, each time as the next
// upload, up to this many times in all.
constexpr int kAttempts = 3;

// The line of an upload of edition D.
std::string UploadLineD(int number, const std::string& fields) {
    return R"({"upload":)" + std::to_string(number) + R"(,"edition":"D",)" + fields;
}

// The frames of edition D for the text "AB", header and text only, and what signsim prints for
// them as its upload `number`.
const std::vector<std::string> kFramesOfAB = {"0", "0", "0", "2", "A", "B"};

std::vector<std::string> LinesOfAB(int number) {
    return {
        R"({"frame":1,"hex":"30","ms":_})",
        R"({"frame":2,"hex":"30","ms":_})",
        R"({"frame":3,"hex":"30","ms":_})",
        R"({"frame":4,"hex":"32","ms":_})",
        R"({"frame":5,"hex":"41","ms":_})",
        R"({"frame":6,"hex":"42","ms":_})",
        UploadLineD(number, R"("length":2,"speed":null,"text":"AB","frames":6,)"
                            R"("anomalies":["too few frames: 6 of 513"]})"),
    };
}

// What signsim says when it may not raise its reading thread's priority (as a plain user): the
// tests run both as root and as a plain user.
std::string WithoutPriorityNote(const std::string& errors) {
    return std::regex_replace(errors, std::regex("signsim: reading at normal priority: [^\n]*\n"),
                              "");
}

TEST_F(HeadlessTest, PrintsFramesAndUploadsAndStopsOnSigterm) {
    Start({"--jsonl", "--edition", "D", "--path-file", pathFile_, "--upload-pause-ms", "300"});
    const std::string path = WaitForPath();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    Upload first;
    for (int attempt = 1; attempt == 1 || (first.readLate && attempt <= kAttempts); ++attempt) {
        Send(path, kFramesOfAB);
        first = NextUpload();
    }
    EXPECT_EQ(first.lines, LinesOfAB(first.number));

    // An upload still in progress is reported when the program is stopped.
    Send(path, {"0"});
    EXPECT_EQ(NextLine(), R"({"frame":1,"hex":"30","ms":_})");
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    EXPECT_EQ(NextLine(),
              UploadLineD(first.number + 1, R"("length":null,"speed":null,"text":"","frames":1,)"
                                            R"("anomalies":["too few frames: 1 of 513"]})"));
    EXPECT_EQ(NextLine(), "");

    int status = 0;
    ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat info {};
    EXPECT_NE(stat(pathFile_.c_str(), &info), 0) << "the path file is left behind";
}

TEST_F(HeadlessTest, OutputThatNobodyReadsEndsItAsAStopWouldWithAnError) {
    Start({"--jsonl", "--path-file", pathFile_});
    const std::string path = WaitForPath();
    ASSERT_FALSE(path.empty());
    // signsim --jsonl ... | head -1, once head has gone.
    close(out_);
    out_ = -1;
    Send(path, {"0"});

    const std::string errors = Errors();
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running with nobody reading its output";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(WithoutPriorityNote(errors.substr(errors.find('\n') + 1)),
              "signsim: standard output: Broken pipe\n");
    struct stat info {};
    EXPECT_NE(stat(pathFile_.c_str(), &info), 0) << "the path file is left behind";
}

TEST_F(HeadlessTest, KeepsReadingWhileNobodyReadsItsOutput) {
    Start({"--jsonl", "--edition", "D", "--path-file", pathFile_, "--upload-pause-ms", "300"});
    ShrinkOutput();
    const std::string path = WaitForPath();
    ASSERT_FALSE(path.empty());
    Upload second;
    for (int attempt = 1; attempt == 1 || (second.readLate && attempt <= kAttempts); ++attempt) {
        // An upload of one frame whose line is longer than the output holds: the output is
        // full, and stays so while the next upload comes.
        Send(path, {std::string(4096, 'A')});
        ASSERT_TRUE(OutputFull());
        std::this_thread::sleep_for(1s);  // the silence between two uploads
        Send(path, kFramesOfAB);

        // Only now is the output read.
        ASSERT_FALSE(NextUpload().lines.empty()) << "the first upload was never reported";
        second = NextUpload();
    }
    // The second upload's frames are as they came, none merged.
    EXPECT_EQ(second.lines, LinesOfAB(second.number));

    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    EXPECT_EQ(RestOfOutput(), std::vector<std::string>{});
    EXPECT_EQ(Errors().find("dropped"), std::string::npos) << "the queue held both uploads";
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HeadlessTest, DropsTheLinesItsOutputCannotTakeAndSaysHowMany) {
    // One upload, however long the sending takes.
    Start({"--jsonl", "--path-file", pathFile_, "--upload-pause-ms", "60000"});
    ShrinkOutput();
    const std::string path = WaitForPath();
    ASSERT_FALSE(path.empty());
    // Frames of 4096 bytes, a line of some 8 KiB each: far more than signsim holds back for an
    // output that nobody reads.
    ASSERT_TRUE(SendUnlessStuck(path, std::vector<std::string>(64, std::string(4096, 'A')), 20ms))
        << "signsim stopped reading its line";
    ASSERT_EQ(kill(pid_, SIGTERM), 0);

    // The lines kept, in order, and the upload in progress when it stopped, always.
    const std::vector<std::string> lines = RestOfOutput();
    const std::string errors = Errors();
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_FALSE(lines.empty());
    std::smatch upload;
    ASSERT_TRUE(
        std::regex_search(lines.back(), upload, std::regex(R"(^\{"upload":1,.*"frames":(\d+),)")))
        << lines.back().substr(0, 200);
    const int frames = std::stoi(upload[1]);
    int lastFrame = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch frame;
        ASSERT_TRUE(std::regex_search(lines[i], frame, std::regex(R"(^\{"frame":(\d+),)")))
            << lines[i].substr(0, 80);
        EXPECT_GT(std::stoi(frame[1]), lastFrame);
        lastFrame = std::stoi(frame[1]);
    }
    const int written = static_cast<int>(lines.size()) - 1;

    // Said where each gap is; together they count every frame line that is missing.
    const std::regex said(R"(signsim: standard output too slow: (\d+) JSON lines? dropped\n)");
    int dropped = 0;
    int messages = 0;
    for (auto match = std::sregex_iterator(errors.begin(), errors.end(), said);
         match != std::sregex_iterator(); ++match) {
        dropped += std::stoi((*match)[1]);
        ++messages;
    }
    EXPECT_GT(messages, 0) << errors;
    EXPECT_GT(written, 0);
    EXPECT_EQ(dropped, frames - written) << errors;
}

TEST_F(HeadlessTest, APlainUserReadsAtNormalPriorityAndSaysSoOnce) {
    StartAsAPlainUser({"--jsonl", "--path-file", pathFile_});
    const std::string path = WaitForPath();
    ASSERT_FALSE(path.empty());
    Send(path, {"0"});
    EXPECT_EQ(NextLine(), R"({"frame":1,"hex":"30","ms":_})");
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    RestOfOutput();

    EXPECT_EQ(Errors(), "signsim: edition D, reading " + path +
                            "\nsignsim: reading at normal priority: Operation not permitted\n");
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

class ModeTest : public HeadlessTest, public ::testing::WithParamInterface<bool> {
protected:
    std::vector<std::string> Args(std::vector<std::string> args) {
        if (GetParam()) {
            args.insert(args.begin(), "--jsonl");
        }
        return args;
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Jsonl" : "Window"; });

TEST_P(ModeTest, StopsOnSigtermWhileTheLineNeverRunsDry) {
    Start(Args({"/dev/zero"}));
    // Well into the reading: far more than the program reads to start.
    constexpr std::uint64_t kReading = 64 << 20;
    for (int waited = 0; waited < kGiveUpMs && BytesRead() < kReading; waited += 10) {
        TakeOutput();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GE(BytesRead(), kReading);

    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    const std::vector<std::string> lines = RestOfOutput();
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    if (GetParam()) {
        // Frames of thousands of megabytes each, all of them cut short: no line is huge, and the
        // upload in progress is reported.
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines) {
            EXPECT_LT(line.size(), 512u << 10) << line.substr(0, 80);
        }
        EXPECT_EQ(lines.back().rfind(R"({"upload":1,"edition":"D","length":null,)", 0), 0u)
            << lines.back().substr(0, 80);
        EXPECT_NE(lines.back().find(R"("frame 1 holds more than 4096 bytes")"), std::string::npos);
    } else {
        EXPECT_EQ(lines, std::vector<std::string>{});
    }
}

TEST_P(ModeTest, LeavesNoPathFileOnASigtermAsSoonAsItAppears) {
    WatchForPathFile();
    Start(Args({"--path-file", pathFile_}));
    ASSERT_TRUE(PathFileAppeared());
    ASSERT_EQ(kill(pid_, SIGTERM), 0);

    RestOfOutput();
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat info {};
    EXPECT_NE(stat(pathFile_.c_str(), &info), 0) << "the path file is left behind";
}

struct NoLineCase {
    const char* name;
    const char* device;  // under the test's folder
    const char* reason;
};

class NoLineTest : public HeadlessTest, public ::testing::WithParamInterface<NoLineCase> {};

TEST_P(NoLineTest, IsRefusedWithTheReason) {
    const std::string device = dir_ + GetParam().device;
    Start({"--jsonl", "--path-file", pathFile_, device});
    EXPECT_EQ(RestOfOutput(), std::vector<std::string>{});
    EXPECT_EQ(Errors(), "signsim: " + device + ": open: " + GetParam().reason + "\n");
    const int status = WaitForExit();
    ASSERT_NE(status, -1) << "still running";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    struct stat info {};
    EXPECT_NE(stat(pathFile_.c_str(), &info), 0) << "a path file for a line that is none";
}

INSTANTIATE_TEST_SUITE_P(Devices, NoLineTest,
                         ::testing::Values(NoLineCase{"Folder", "", "Is a directory"},
                                           NoLineCase{"Missing", "/none",
                                                      "No such file or directory"}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
