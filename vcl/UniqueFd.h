// A file descriptor that is closed, once, when its owner goes. POSIX only.
#pragma once

#include <unistd.h>

#include <utility>

class UniqueFd {
public:
    UniqueFd() = default;
    // Takes fd over; a negative one stands for none.
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.Release();
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const noexcept { return fd_; }
    bool IsOpen() const noexcept { return fd_ >= 0; }

    // Gives the descriptor up without closing it; the caller owns it then.
    int Release() noexcept { return std::exchange(fd_, -1); }

private:
    void Close() noexcept {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    int fd_ = -1;
};
