// The text's file on Windows: binary mode for files and standard input, and what the system
// says about a file that cannot be read.
#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "InputText.h"
#include "ReadError.h"
#include "TempFolder.h"
#include "Utf16Win32.h"

namespace {

// What a C runtime's text mode would change: CR LF made LF, Ctrl+Z the end of the text.
const std::string kBytes = "A\r\nB\x1A\r\r\nC\n\xFF\r";

// Standard input (descriptor 0) from the file for as long as it lives, in the text mode that
// the C runtime gives a program's standard input; then as it was.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const std::string& path) {
        saved_ = ::_dup(0);
        const int file = ::_wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_TEXT);
        EXPECT_GE(file, 0);
        EXPECT_EQ(::_dup2(file, 0), 0);
        ::_close(file);
    }
    ~StandardInputFrom() {
        if (saved_ >= 0) {
            ::_dup2(saved_, 0);
            ::_close(saved_);
        }
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int saved_ = -1;
};

TEST(InputFileWin32Test, StandardInputIsReadInBinaryMode) {
    const sendtest::TempFolder dir;
    const StandardInputFrom input(dir.File("stdin.txt", kBytes));
    EXPECT_EQ(sendtool::ReadInput("-", 100, [](int) { return true; }), kBytes);
}

TEST(InputFileWin32Test, FolderCannotBeOpened) {
    const sendtest::TempFolder dir;
    const std::string folder = dir.Path().string();
    EXPECT_EQ(sendtest::ReadError(folder), "Cannot open file " + folder + " (Permission denied)");
}

TEST(InputFileWin32Test, NameInUtf8ReachesTheFile) {
    const sendtest::TempFolder dir;
    // "текст.txt" in UTF-8, which the ANSI code page of a Western system lacks.
    const std::string name =
        (dir.Path() / "").string() + "\xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82.txt";
    {
        const int file = ::_wopen(WideFromUtf8(name).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY,
                                  _S_IREAD | _S_IWRITE);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::_write(file, "AB", 2), 2);
        ::_close(file);
    }
    EXPECT_EQ(sendtool::ReadInput(name, 100, [](int) { return true; }), "AB");
}

}  // namespace
