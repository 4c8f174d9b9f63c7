#include <io.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Terminal.h"
#include "Utf16Win32.h"

namespace sendtool {

namespace {

constexpr std::size_t kConsoleChunk = 8192;  // characters per WriteConsoleW

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleAll(HANDLE console, const std::wstring& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const auto count = static_cast<DWORD>(std::min(text.size() - done, kConsoleChunk));
        DWORD written = 0;
        if (!::WriteConsoleW(console, text.data() + done, count, &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    return true;
}

// A console write waits for as long as the console's window has a selection (QuickEdit) or
// its output is paused. The writes are done by a thread of their own, which the caller only
// hands text while it has nothing left to write. The thread outlives everything else: a write
// it is stuck in ends with the process.
class ConsoleWriter {
public:
    explicit ConsoleWriter(HANDLE console) : console_(console) {
        std::thread([this] { Run(); }).detach();
    }

    // Hands the text over if the thread is idle, without waiting.
    Written Offer(std::wstring text) {
        const std::lock_guard lock(mutex_);
        if (failed_) {
            return Written::Failed;
        }
        if (busy_) {
            return Written::Busy;
        }
        HandOver(std::move(text));
        return Written::All;
    }

    // Writes the text after what the thread is writing, and waits until it is written.
    void Write(std::wstring text) {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !busy_; });
        if (failed_) {
            return;
        }
        HandOver(std::move(text));
        idle_.wait(lock, [this] { return !busy_; });
    }

private:
    void HandOver(std::wstring text) {
        pending_ = std::move(text);
        busy_ = true;
        work_.notify_one();
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return busy_; });
            const std::wstring text = std::move(pending_);
            lock.unlock();
            const bool written = WriteConsoleAll(console_, text);
            lock.lock();
            failed_ = !written;
            busy_ = false;
            idle_.notify_all();
        }
    }

    HANDLE console_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    std::wstring pending_;
    bool busy_ = false;
    bool failed_ = false;
};

// One writer per console handle, made when first needed, never destroyed.
ConsoleWriter& WriterFor(HANDLE console) {
    static std::mutex mutex;
    static std::map<HANDLE, ConsoleWriter*> writers;
    const std::lock_guard lock(mutex);
    ConsoleWriter*& writer = writers[console];
    if (writer == nullptr) {
        writer = new ConsoleWriter(console);
    }
    return *writer;
}

}  // namespace

bool IsTerminal(int fd) {
    return IsConsole(HandleOf(fd));
}

Written WriteNow(int fd, const std::string& text) {
    const HANDLE handle = HandleOf(fd);
    if (!IsConsole(handle)) {
        return Written::Failed;
    }
    if (text.empty()) {
        return Written::All;
    }
    return WriterFor(handle).Offer(WideFromUtf8(text));
}

void WriteLine(int fd, const std::string& line) {
    const HANDLE handle = HandleOf(fd);
    if (IsConsole(handle)) {
        WriterFor(handle).Write(WideFromUtf8(line + "\n"));
        return;
    }
    // The C runtime's text mode writes the line break as CR LF.
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const int written =
            ::_write(fd, text.data() + done, static_cast<unsigned>(text.size() - done));
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace sendtool
