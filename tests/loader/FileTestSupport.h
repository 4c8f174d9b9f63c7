// What the loader's file tests share: the main window with a folder of the test's own, the
// commands that open a file dialog, the bytes of files, and a limit on how far files may grow.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <string>

#include "MainWindow.h"
#include "ModalBoxes.h"

// The title of the loader's error boxes in these tests: the program's name.
inline const QString kErrorTitle = QStringLiteral("loader_file_tests");

// Edition D's main window, shown, and an empty folder; whatever a test left open is answered
// and closed at its end.
class FileWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const char* name) const;
    std::string Status() const;

    // Opens or saves by the Open or Save button, typing the name (a full path, or a name in the
    // folder the dialog shows).
    Watch OpenByButton(const QString& path);
    Watch SaveByButton(const QString& typed);

    QTemporaryDir folder_;
    std::unique_ptr<MainWindow> form_;
};

// The bytes of a file, or of a file to be.
std::string ReadBytes(const QString& path);
void WriteBytes(const QString& path, const std::string& bytes);

// What differs between the platforms lies in FilePlatformPosix.cpp and FilePlatformWin32.cpp.

// A file in a folder where nobody, not even an administrator, may create one; empty where the
// system has no such folder.
QString InAFolderNobodyMayWrite();

// Files may grow only so far while it lives: writing beyond fails, as on a full disk (POSIX:
// RLIMIT_FSIZE, the write failing with EFBIG). Windows has no per-process limit of the kind; there
// Available() is false and the tests that need one skip, saying why.
class FileSizeLimit {
public:
    static bool Available();
    static const char* const kUnavailable;

    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
