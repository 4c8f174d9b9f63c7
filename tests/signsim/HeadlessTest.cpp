// The signsim program itself in --jsonl mode, as scripts and the benchmark run it: it writes
// its pseudo-terminal's path to a file, prints a line per frame and per upload, and on SIGTERM
// reports the upload in progress and exits, removing the path file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
        if (out_ >= 0) {
            close(out_);
        }
        std::remove(pathFile_.c_str());
        rmdir(dir_.c_str());
    }

    void Start(std::vector<std::string> args) {
        int pipeFds[2];
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        args.insert(args.begin(), SIGNSIM_BINARY);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, SIGNSIM_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out_ = pipeFds[0];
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

    // The next line of output with the arrival times blanked out; empty at the end of output.
    std::string NextLine() {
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

    std::string dir_;
    std::string pathFile_;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
};

TEST_F(HeadlessTest, PrintsFramesAndUploadsAndStopsOnSigterm) {
    Start({"--jsonl", "--edition", "D", "--path-file", pathFile_, "--upload-pause-ms", "300"});
    const std::string path = WaitForPath();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    Send(path, {"0", "0", "0", "2", "A", "B"});
    const std::vector<std::string> first = {
        R"({"frame":1,"hex":"30","ms":_})",
        R"({"frame":2,"hex":"30","ms":_})",
        R"({"frame":3,"hex":"30","ms":_})",
        R"({"frame":4,"hex":"32","ms":_})",
        R"({"frame":5,"hex":"41","ms":_})",
        R"({"frame":6,"hex":"42","ms":_})",
        R"({"upload":1,"edition":"D","length":2,"speed":null,"text":"AB","frames":6,)"
        R"("anomalies":["too few frames: 6 of 513"]})",
    };
    for (const std::string& expected : first) {
        EXPECT_EQ(NextLine(), expected);
    }

    // An upload still in progress is reported when the program is stopped.
    Send(path, {"0"});
    EXPECT_EQ(NextLine(), R"({"frame":1,"hex":"30","ms":_})");
    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    EXPECT_EQ(NextLine(),
              R"({"upload":2,"edition":"D","length":null,"speed":null,"text":"","frames":1,)"
              R"("anomalies":["too few frames: 1 of 513"]})");
    EXPECT_EQ(NextLine(), "");

    int status = 0;
    ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat info {};
    EXPECT_NE(stat(pathFile_.c_str(), &info), 0) << "the path file is left behind";
}

}  // namespace
