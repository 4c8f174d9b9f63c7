// The text's file on POSIX systems: what the system says about one that cannot be read. FIFOs,
// closed descriptors and stops while opening are the program tests' (SendProgramTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "ReadError.h"
#include "TempFolder.h"

namespace {

TEST(InputFilePosixTest, FolderOpensButCannotBeRead) {
    const sendtest::TempFolder dir;
    EXPECT_EQ(sendtest::ReadError(dir.Path().string()), "Stream read error (Is a directory)");
}

}  // namespace
