#include "PacingTimerWin32.h"

#include <mmsystem.h>

namespace sendtool {

namespace {

// Not in every SDK's headers yet.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr UINT kPeriodMs = 1;
constexpr long long kNanosecondsPerTick = 100;  // the unit of a waitable timer's due time

}  // namespace

PacingTimer::PacingTimer(Kind kind) {
    if (kind == Kind::Best) {
        timer_ = ::CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer,
                                          TIMER_MODIFY_STATE | SYNCHRONIZE);
        highResolution_ = timer_ != nullptr;
    }
    if (timer_ == nullptr) {
        // Older systems refuse the flag (ERROR_INVALID_PARAMETER).
        timer_ = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_MODIFY_STATE | SYNCHRONIZE);
        periodRaised_ = ::timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR;
    }
}

PacingTimer::~PacingTimer() {
    if (periodRaised_) {
        ::timeEndPeriod(kPeriodMs);
    }
    if (timer_ != nullptr) {
        ::CloseHandle(timer_);
    }
}

bool PacingTimer::Wait(std::chrono::nanoseconds left, HANDLE wake) const {
    if (left.count() <= 0) {
        return true;
    }
    // Negative: relative to now, in 100 ns, rounded up so that the wait never ends early by
    // the rounding.
    LARGE_INTEGER due{};
    due.QuadPart = -((left.count() + kNanosecondsPerTick - 1) / kNanosecondsPerTick);
    if (timer_ != nullptr && ::SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE)) {
        const HANDLE waits[] = {wake, timer_};
        return ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0;
    }
    // No timer: the wait's own time-out, in whole milliseconds, rounded up.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ::WaitForSingleObject(wake, static_cast<DWORD>(ms)) != WAIT_OBJECT_0;
}

}  // namespace sendtool
