#include <io.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <memory>

#include "Messages.h"
#include "PacingTimerWin32.h"
#include "StopSignals.h"
#include "SysUtils.h"

namespace sendtool {

namespace {

// Set by the handler, which the system runs on a thread of its own.
std::atomic<int> caught{0};

// Made once and never closed: a handler still running when a StopSignals goes must not set a
// closed handle. Manual reset: every wait after a stop sees it.
HANDLE WakeEvent() {
    static const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;  // the console closing, logging off, shutting down: the system's way
    }
    int none = 0;
    caught.compare_exchange_strong(none, SIGINT);
    ::SetEvent(WakeEvent());
    return TRUE;
}

// How often a wait for text looks into an empty pipe: Windows has no wait for a pipe's data.
constexpr DWORD kPipeLookMs = 10;

[[noreturn]] void ThrowLastError(const char* what) {
    const int error = static_cast<int>(::GetLastError());
    throw Exception(std::string(what) + " (" + serial::SystemErrorText(error) + ")");
}

}  // namespace

struct StopSignals::Waits {
    PacingTimer timer;
};

StopSignals::StopSignals() {
    if (WakeEvent() == nullptr) {
        ThrowLastError("Cannot create an event");
    }
    ::ResetEvent(WakeEvent());
    caught = 0;
    // A process started in a process group of its own has Ctrl+C ignored; here it stops.
    ::SetConsoleCtrlHandler(nullptr, FALSE);
    if (!::SetConsoleCtrlHandler(OnConsoleControl, TRUE)) {
        ThrowLastError("Cannot handle Ctrl+C");
    }
    waits_ = std::make_unique<Waits>();
}

StopSignals::~StopSignals() {
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

int StopSignals::Caught() const {
    return caught;
}

bool StopSignals::SleepUntil(std::chrono::steady_clock::time_point deadline) const {
    for (;;) {
        if (caught != 0) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return true;
        }
        // Ends at the deadline or on the stop's event; each is looked at above.
        (void)waits_->timer.Wait(deadline - now, WakeEvent());
    }
}

bool StopSignals::WaitReadable(int fd) const {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    for (;;) {
        if (caught != 0) {
            return false;
        }
        DWORD mode = 0;
        switch (::GetFileType(handle)) {
            case FILE_TYPE_PIPE: {
                DWORD available = 0;
                // A failed look is a pipe whose writer has gone (the read sees its end) or one
                // that cannot be looked into (the read waits).
                if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) ||
                    available > 0) {
                    return true;
                }
                (void)::WaitForSingleObject(WakeEvent(), kPipeLookMs);
                break;
            }
            case FILE_TYPE_CHAR:
                if (::GetConsoleMode(handle, &mode)) {
                    // Set while the console has input; the read waits for a whole line.
                    const HANDLE waits[] = {WakeEvent(), handle};
                    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                        return caught == 0;  // input, or a wait that failed: the read tells
                    }
                    break;
                }
                return true;  // NUL and other devices answer at once
            default:
                return true;  // files, and what the read reports as an error
        }
    }
}

}  // namespace sendtool
