// Whole files through the layer on every system: reading part of a file, a folder that is no
// file, and saves that fail part way.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "Classes.h"
#include "FileLayerTest.h"
#include "TestFiles.h"

namespace {

TEST(FileBytes, AFailedWriteOfANewFileLeavesNoFile) {
    if (!FileSizeLimit::Available()) {
        GTEST_SKIP() << FileSizeLimit::kUnavailable;
    }
    QTemporaryDir folder;
    const std::string path = folder.filePath("new.txt").toStdString();
    {
        const FileSizeLimit limit(100);
        EXPECT_THROW(SaveFileBytes(path, std::string(1000, 'x')), EWriteError);
    }
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::Files | QDir::Hidden));
}

TEST(FileBytes, ReadingStopsAtTheAskedLength) {
    QTemporaryDir folder;
    const QString path = folder.filePath("ten.txt");
    WriteBytes(path, "0123456789");
    EXPECT_EQ(ReadFileBytes(path.toStdString(), 4), "0123");
    EXPECT_EQ(ReadFileBytes(path.toStdString()), "0123456789");
    EXPECT_EQ(ReadFileBytes(path.toStdString(), 11), "0123456789");
}

TEST(FileBytes, AFolderCannotBeOpenedAsAFile) {
    QTemporaryDir folder;
    try {
        ReadFileBytes(folder.path().toStdString());
        FAIL() << "a folder was read";
    } catch (const EFOpenError& e) {
        // The path as the user reads it: with the system's separator.
        EXPECT_EQ(e.Message(),
                  "Cannot open file " + QDir::toNativeSeparators(folder.path()).toStdString());
    }
}

// A file with one name is replaced by a new one, a file with two is written in place; either
// way a save that fails part way, as on a full disk, leaves the old contents under every name.
struct FailedSaveCase {
    const char* name;
    const char* secondName;  // nullptr: the file has one name
    QStringList contents;    // the folder's files afterwards
    std::uint64_t names;
};

void PrintTo(const FailedSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedSave : public FileLayerTest, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, AWriteThatFailsPartWayLeavesTheOldContents) {
    if (!FileSizeLimit::Available()) {
        GTEST_SKIP() << FileSizeLimit::kUnavailable;
    }
    const FailedSaveCase& c = GetParam();
    const QString path = Path("old.txt");
    WriteBytes(path, "the old text\r\n");
    if (c.secondName != nullptr) {
        ASSERT_TRUE(AddName(path, Path(c.secondName)));
    }
    std::string text;
    for (int line = 0; line < 500; ++line) {
        text += "0123456789abcdefghi\r\n";
    }
    Watch error;
    {
        const FileSizeLimit limit(4096);
        error = ShownError([&] { SaveFileBytes(path.toStdString(), text); });
    }

    ASSERT_TRUE(error->shown);
    EXPECT_EQ(error->text, QStringLiteral("Stream write error."));
    EXPECT_EQ(ReadBytes(path), "the old text\r\n");
    EXPECT_EQ(Contents(), c.contents);
    EXPECT_EQ(IdentityOf(path).names, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FailedSave,
    ::testing::Values(FailedSaveCase{"OneNameReplaced", nullptr, {"old.txt"}, 1},
                      FailedSaveCase{
                          "TwoNamesWrittenInPlace", "two.txt", {"old.txt", "two.txt"}, 2}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
