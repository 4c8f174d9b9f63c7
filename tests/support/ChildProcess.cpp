/*
 * Starts a program with posix_spawn and collects its ending. The constructor merges the
 * environment and lists the descriptor changes that the child makes before the program runs.
 * Ending polls without blocking and stores the result, Wait repeats that until a time limit and
 * then kills, and the destructor kills what still runs. ended_ marks a child already reaped, whose
 * pid may belong to another process and must not be signalled or waited for again.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);

// The variable's name with its "=": what an entry of the environment starts with.
std::string NamePart(const std::string& entry) {
    // "LANG=C" gives "LANG=", and the "=" keeps it from matching "LANGUAGE=en". An entry needs its
    // "=": without one, npos + 1 wraps to 0 and the empty prefix matches every variable.
    return entry.substr(0, entry.find('=') + 1);
}

// The pointers lead into the strings, so the vector must outlive them and stay unchanged.
// posix_spawn finds the end of both lists by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const Setup& setup) {
    std::vector<std::string> arguments = command;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& given : setup.environment) {
            replaced = replaced || text.rfind(NamePart(given), 0) == 0;
        }
        if (!replaced) {
            environment.push_back(text);
        }
    }
    environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.input.empty()) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, setup.input.c_str(), O_RDONLY, 0);
    }
    // The actions run in the order they are added, so the duplication must come before everything
    // above standard error is closed, where fd itself usually lies. The duplicate does not inherit
    // close-on-exec, so a descriptor opened with O_CLOEXEC still serves as the child's output.
    for (const auto& [fd, target] :
         {std::pair{setup.outputFd, STDOUT_FILENO}, std::pair{setup.errorFd, STDERR_FILENO}}) {
        if (fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fd, target);
        } else if (fd == kClosed) {
            posix_spawn_file_actions_addclose(&actions, target);
        } else {
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
        }
    }
    // Nothing else of the caller's: a descriptor the child kept open would, for one, keep the
    // far side of a pseudo-terminal from seeing it closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const int failed = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // The destructor does not run after a constructor throws, so no signal goes to a pid_ that
        // names no child.
        throw std::runtime_error("cannot start " + command.at(0));
    }
}

ChildProcess::~ChildProcess() {
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

int ChildProcess::Ending() {
    if (ended_) {
        return ending_;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        // Exit statuses end at 255, so an ending by SIGKILL, 1000 + 9 = 1009, cannot be taken for
        // one.
        ending_ = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalled + WTERMSIG(status);
        return ending_;
    }
    return kRunning;
}

int ChildProcess::Wait(std::chrono::milliseconds giveUp) {
    const auto end = std::chrono::steady_clock::now() + giveUp;
    for (;;) {
        // Asked before the clock, so a child that ended during the last sleep is reported by its
        // own ending and not as timed out.
        if (const int ending = Ending(); ending != kRunning) {
            return ending;
        }
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            ended_ = true;
            ending_ = kTimedOut;
            return kTimedOut;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

std::string ChildProcess::Describe(int ending) {
    if (ending == kTimedOut) {
        return "no end in time";
    }
    if (ending >= kSignalled) {
        return "signal " + std::to_string(ending - kSignalled);
    }
    return "exit status " + std::to_string(ending);
}
