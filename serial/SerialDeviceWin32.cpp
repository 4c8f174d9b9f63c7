// The Win32 backend of the serial component: a COM port handle opened for overlapped I/O, one
// WriteFile per frame, its completion awaited by the writer thread.
#include "SerialDeviceWin32.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Messages.h"
#include "SerialDevice.h"
#include "Transmitter.h"
#include "Utf16Win32.h"

namespace serial {

DCB LineSettingsDcb() {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fTXContinueOnXoff = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    dcb.fDummy2 = 0;
    dcb.wReserved = 0;
    // Unused without flow control, yet the driver checks them: the limits must fit the input
    // queue and XON must differ from XOFF.
    dcb.XonLim = kDriverInQueue / 4;
    dcb.XoffLim = kDriverInQueue / 4;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = 0;
    dcb.EofChar = 0;
    dcb.EvtChar = 0;
    dcb.wReserved1 = 0;
    return dcb;
}

COMMTIMEOUTS PortTimeouts() {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;  // with both read totals 0: return at once
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 0;  // both 0: no write time-out
    timeouts.WriteTotalTimeoutConstant = 0;
    return timeouts;
}

namespace {

using Clock = std::chrono::steady_clock;

// How long Close waits for the driver to give back a cancelled write. Cancelling does not wait
// for the line; only a broken driver takes longer.
constexpr DWORD kCancelWaitMs = 500;

std::string Narrow(const wchar_t* text, int size) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Error codes appear as "%d" of the system's unsigned code.
int Code(DWORD error) {
    return static_cast<int>(error);
}

DeviceFailure Failure(DWORD error) {
    return {Code(error), SystemErrorText(Code(error))};
}

// Throws the message of a failed step with the error of the call that just failed.
[[noreturn]] void ThrowLastError(std::string (*message)(int, const std::string&)) {
    const int error = Code(::GetLastError());
    throw SerialPortError(message(error, SystemErrorText(error)));
}

class Win32SerialDevice final : public SerialDevice {
public:
    Win32SerialDevice() = default;
    ~Win32SerialDevice() override { Close(); }
    Win32SerialDevice(const Win32SerialDevice&) = delete;
    Win32SerialDevice& operator=(const Win32SerialDevice&) = delete;

    // On failure it throws; the destructor then closes the handle.
    void Open(const std::string& path) {
        handle_ = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                0,  // no sharing: the port is ours alone
                                nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            throw SerialPortError(OpenFailureMessage(path, Code(::GetLastError())));
        }
        if (!::SetupComm(handle_, kDriverInQueue, kDriverOutQueue)) {
            ThrowLastError(BuffersMessage);
        }
        // Read first: a handle that is no serial port says so here. What was read is put back
        // on close, for whoever uses the port next.
        DCB current{};
        current.DCBlength = sizeof current;
        if (!::GetCommState(handle_, &current)) {
            ThrowLastError(DcbMessage);
        }
        foundState_ = current;
        if (COMMTIMEOUTS found{}; ::GetCommTimeouts(handle_, &found)) {
            foundTimeouts_ = found;
        }
        DCB wanted = LineSettingsDcb();
        if (!::SetCommState(handle_, &wanted)) {
            ThrowLastError(DcbMessage);
        }
        COMMTIMEOUTS timeouts = PortTimeouts();
        if (!::SetCommTimeouts(handle_, &timeouts)) {
            ThrowLastError(TimeoutsMessage);
        }
        // Nothing here waits for line events: none is wanted.
        if (!::SetCommMask(handle_, 0)) {
            ThrowLastError(EventMaskMessage);
        }
    }

    // The whole frame goes to the driver in one overlapped write and counts as taken; while
    // it is with the driver, the next frame waits (nothing taken).
    WriteResult Write(std::string_view bytes) override {
        if (pending_) {
            if (std::optional<DeviceFailure> failure = Finish(0)) {
                failed_ = true;
                return {0, std::move(failure)};
            }
            if (pending_) {
                return {0, std::nullopt};
            }
        }
        auto write = std::make_unique<PendingWrite>();
        write->bytes.assign(bytes);
        write->overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (write->overlapped.hEvent == nullptr) {
            failed_ = true;
            return {0, Failure(::GetLastError())};
        }
        write->deadline = Clock::now() + LineTime(bytes.size()) + kStuckWrite;
        if (!::WriteFile(handle_, write->bytes.data(), static_cast<DWORD>(write->bytes.size()),
                         nullptr, &write->overlapped)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_IO_PENDING) {
                // Refused at once: an unplugged adapter, a line that hung up. No later write
                // can do better.
                failed_ = true;
                return {0, Failure(error)};
            }
        }
        pending_ = std::move(write);
        return {bytes.size(), std::nullopt};
    }

    // Waits for the driver to finish the write it has.
    std::optional<DeviceFailure> WaitWritable(std::chrono::milliseconds timeout) override {
        if (!pending_) {
            return std::nullopt;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(pending_->deadline - Clock::now());
        const auto wait = std::max(std::min(timeout, left), std::chrono::milliseconds(0));
        std::optional<DeviceFailure> failure = Finish(static_cast<DWORD>(wait.count()));
        failed_ = failed_ || failure.has_value();
        return failure;
    }

    void Close() noexcept override {
        if (handle_ == INVALID_HANDLE_VALUE) {
            return;
        }
        if (!Drained()) {
            // What the line has not taken by now is stuck: a close must not wait for it.
            ::PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
        }
        if (pending_) {
            // The driver gives a cancelled write back at once; until it has, the write's
            // OVERLAPPED and bytes are the driver's.
            ::CancelIoEx(handle_, &pending_->overlapped);
            if (::WaitForSingleObject(pending_->overlapped.hEvent, kCancelWaitMs) !=
                WAIT_OBJECT_0) {
                // A driver that keeps it: leave the memory to it rather than free it under it.
                static_cast<void>(pending_.release());
            }
            pending_.reset();
        }
        if (foundState_) {
            // The port as it was found, except the modem lines, which stay off.
            DCB found = *foundState_;
            found.fDtrControl = DTR_CONTROL_DISABLE;
            found.fRtsControl = RTS_CONTROL_DISABLE;
            ::SetCommState(handle_, &found);
        }
        if (foundTimeouts_) {
            ::SetCommTimeouts(handle_, &*foundTimeouts_);
        }
        ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    // A write the driver has: its bytes and OVERLAPPED stay put until the driver is done.
    struct PendingWrite {
        PendingWrite() = default;
        ~PendingWrite() {
            if (overlapped.hEvent != nullptr) {
                ::CloseHandle(overlapped.hEvent);
            }
        }
        PendingWrite(const PendingWrite&) = delete;
        PendingWrite& operator=(const PendingWrite&) = delete;

        OVERLAPPED overlapped{};
        std::string bytes;
        Clock::time_point deadline{};
    };

    // Waits, within a bound, until the driver has finished the write it has and sent what its
    // output queue holds. False when something is still there then, or when the device failed
    // or cannot tell. Not a purge at once: Wine's purge also drops what a pseudo-terminal's
    // other side has not read yet.
    bool Drained() noexcept {
        if (failed_) {
            return false;
        }
        // A step waits on the write the driver has, while it has one.
        return DrainWithinBound([this] { return Queued(); },
                                [this] {
                                    if (pending_) {
                                        return !Finish(static_cast<DWORD>(kDrainStep.count()));
                                    }
                                    ::Sleep(static_cast<DWORD>(kDrainStep.count()));
                                    return true;
                                });
    }

    // Bytes of the write the driver has and of its output queue (a driver that counts the
    // write's bytes in its queue too only makes the bound longer); nothing when it cannot say.
    std::optional<std::size_t> Queued() noexcept {
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(handle_, &errors, &status)) {
            return std::nullopt;
        }
        return (pending_ ? pending_->bytes.size() : 0) + status.cbOutQue;
    }

    // Waits up to waitMs for the write the driver has to end; pending_ is empty once it has.
    // Returns the failure of a write that ended badly or stays with the driver past its bound
    // (an unplugged USB adapter may keep it for ever).
    std::optional<DeviceFailure> Finish(DWORD waitMs) {
        if (::WaitForSingleObject(pending_->overlapped.hEvent, waitMs) != WAIT_OBJECT_0) {
            if (Clock::now() >= pending_->deadline) {
                return WriteTimedOut();
            }
            return std::nullopt;
        }
        DWORD written = 0;
        const BOOL ended = ::GetOverlappedResult(handle_, &pending_->overlapped, &written, FALSE);
        const DWORD error = ended ? ERROR_SUCCESS : ::GetLastError();
        const bool whole = written == pending_->bytes.size();
        pending_.reset();
        if (!ended) {
            return Failure(error);
        }
        // Without a write time-out a write ends with all its bytes; a short one is what a
        // time-out does.
        if (!whole) {
            return WriteTimedOut();
        }
        return std::nullopt;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::unique_ptr<PendingWrite> pending_;
    bool failed_ = false;  // a write or a wait reported a failure
    // What the port had before: put back on close.
    std::optional<DCB> foundState_;
    std::optional<COMMTIMEOUTS> foundTimeouts_;
};

}  // namespace

std::string SystemErrorText(int code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return "Unknown error";
    }
    std::string text = Narrow(buffer, static_cast<int>(length));
    ::LocalFree(buffer);
    return WithoutLineBreak(std::move(text));
}

bool NoDeviceThere(int code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& path) {
    auto device = std::make_unique<Win32SerialDevice>();
    device->Open(path);
    return device;
}

// What the system answers for an I/O request that timed out.
DeviceFailure WriteTimedOut() {
    return Failure(ERROR_SEM_TIMEOUT);
}

}  // namespace serial
