/*
 * Checks which owner closes a file descriptor, and when, by asking the kernel about the raw
 * number. Each test makes its own pipe, gives one or both ends to UniqueFd and closes by hand what
 * no owner will. The checks directly follow the step they judge, since a newly opened file could
 * take over a freed number.
 */
#include "UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

namespace {

// Only EBADF means closed; any other failure still counts as open.
bool IsOpenDescriptor(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// Both ends of a new pipe: two descriptors that nothing else holds.
std::array<int, 2> NewPipe() {
    std::array<int, 2> ends{-1, -1};
    EXPECT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    return ends;
}

}  // namespace

TEST(UniqueFdTest, ClosesWhenItGoes) {
    const auto [readEnd, writeEnd] = NewPipe();
    {
        const UniqueFd owner(readEnd);
        EXPECT_TRUE(IsOpenDescriptor(readEnd));
    }
    EXPECT_FALSE(IsOpenDescriptor(readEnd));
    ::close(writeEnd);
}

// Only the last owner closes: the one moved from leaves the descriptor open.
TEST(UniqueFdTest, MovedFromOwnerClosesNothing) {
    const auto [readEnd, writeEnd] = NewPipe();
    std::optional<UniqueFd> first(std::in_place, readEnd);
    const UniqueFd second(std::move(*first));
    // second is still alive here, so only the emptied owner's destructor could have closed
    // readEnd.
    first.reset();
    EXPECT_TRUE(IsOpenDescriptor(readEnd));
    EXPECT_EQ(second.Get(), readEnd);
    ::close(writeEnd);
}

TEST(UniqueFdTest, AssignedOwnerClosesWhatItHeld) {
    const auto [readEnd, writeEnd] = NewPipe();
    UniqueFd owner(readEnd);
    // The temporary dies at the end of this statement, so it must have given writeEnd up.
    owner = UniqueFd(writeEnd);
    EXPECT_FALSE(IsOpenDescriptor(readEnd));
    EXPECT_TRUE(IsOpenDescriptor(writeEnd));
}

TEST(UniqueFdTest, ReleasedDescriptorStaysOpen) {
    const auto [readEnd, writeEnd] = NewPipe();
    {
        UniqueFd owner(readEnd);
        EXPECT_EQ(owner.Release(), readEnd);
        EXPECT_FALSE(owner.IsOpen());
    }
    EXPECT_TRUE(IsOpenDescriptor(readEnd));
    ::close(readEnd);
    ::close(writeEnd);
}
