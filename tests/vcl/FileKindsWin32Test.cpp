// What the Win32 file layer refuses and how it writes the files it takes: names that reach a
// device are never opened, a folder is no file, a plain file is replaced by a new one, a file
// with a second name or the read-only attribute keeps what it is.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "Classes.h"
#include "FileLayerTest.h"
#include "TestFiles.h"

namespace {

class Win32Files : public FileLayerTest {};

// --- Refused before anything is opened ------------------------------------------------------

struct RefusedCase {
    const char* name;
    std::function<QString(const QTemporaryDir&)> path;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

// The path as the messages show it: with Windows' separator.
std::string Shown(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path)).toStdString();
}

class NotAFileOnADisk : public Win32Files, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(NotAFileOnADisk, CannotBeOpenedNorCreated) {
    const std::string path = GetParam().path(folder_).toStdString();

    try {
        ReadFileBytes(path);
        ADD_FAILURE() << "read " << path;
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + Shown(path));
    }
    try {
        SaveFileBytes(path, "text\r\n");
        ADD_FAILURE() << "saved " << path;
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Shown(path));
    }
    EXPECT_TRUE(Contents().isEmpty()) << Contents().join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo(folder_.path()).isDir());
}

QString In(const QTemporaryDir& folder, const char* name) {
    return QDir::toNativeSeparators(folder.filePath(QString::fromLatin1(name)));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NotAFileOnADisk,
    ::testing::Values(
        // A device name with any extension, in any folder, is the device.
        RefusedCase{"ComNameWithExtension", [](const auto& d) { return In(d, "com1.txt"); }},
        RefusedCase{"ComNameUpperCase", [](const auto& d) { return In(d, "COM9"); }},
        RefusedCase{"LptName", [](const auto& d) { return In(d, "lpt1.log"); }},
        RefusedCase{"ConName", [](const auto& d) { return In(d, "con"); }},
        RefusedCase{"NulWithBlanksBeforeTheExtension",
                    [](const auto& d) { return In(d, "nul .txt"); }},
        RefusedCase{"AuxWithForwardSlashes", [](const auto& d) { return d.filePath("aux.txt"); }},
        RefusedCase{"ConsoleInput", [](const auto& d) { return In(d, "CONIN$"); }},
        // The name typed as "COM1:" in a file dialog, with and without the default extension.
        RefusedCase{"ComNameWithColon", [](const auto& d) { return In(d, "COM1:"); }},
        RefusedCase{"ComNameWithColonAndExtension",
                    [](const auto& d) { return In(d, "COM1:.txt"); }},
        RefusedCase{"ComNameWithTrailingDots", [](const auto& d) { return In(d, "com1..."); }},
        RefusedCase{"AlternateDataStream", [](const auto& d) { return In(d, "a.txt:stream"); }},
        // The device namespace and the paths that pass by the name rules.
        RefusedCase{"DeviceNamespacePort",
                    [](const auto&) { return QStringLiteral("\\\\.\\COM1"); }},
        RefusedCase{"DeviceNamespacePipe",
                    [](const auto&) { return QStringLiteral("\\\\.\\pipe\\quillon"); }},
        RefusedCase{"DeviceNamespaceForwardSlashes",
                    [](const auto&) { return QStringLiteral("//./nul"); }},
        RefusedCase{"UnparsedPath",
                    [](const auto& d) { return QStringLiteral("\\\\?\\") + In(d, "a.txt"); }},
        RefusedCase{"NtObjectPath",
                    [](const auto& d) { return QStringLiteral("\\??\\") + In(d, "a.txt"); }},
        RefusedCase{"Folder", [](const auto& d) { return QDir::toNativeSeparators(d.path()); }},
        RefusedCase{"Empty", [](const auto&) { return QString(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// --- Files on a disk ------------------------------------------------------------------------

// Every byte value, including those a text mode would change: CR, LF, Ctrl-Z, zero.
std::string EveryByteValue() {
    std::string bytes;
    for (int value = 0; value <= 255; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes + "\r\n\n\r\x1a";
}

TEST_F(Win32Files, EveryByteIsWrittenAndReadBackExactly) {
    const std::string bytes = EveryByteValue();

    SaveFileBytes(Path("new.txt").toStdString(), bytes);

    EXPECT_EQ(ReadBytes(Path("new.txt")), bytes);
    EXPECT_EQ(ReadFileBytes(Path("new.txt").toStdString()), bytes);
    EXPECT_EQ(ReadFileBytes(Path("new.txt").toStdString(), 27), bytes.substr(0, 27));
}

TEST_F(Win32Files, APlainFileIsReplacedByANewOne) {
    const QString path = Path("plain.txt");
    WriteBytes(path, "the old and longer text\r\n");
    // The new file is made while the old one still exists: it cannot get the old one's number.
    const FileIdentity before = IdentityOf(path);

    SaveFileBytes(path.toStdString(), "new\r\n");

    EXPECT_NE(IdentityOf(path).index, before.index);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(Contents(), QStringList{QStringLiteral("plain.txt")});
}

TEST_F(Win32Files, AFileWithTwoNamesIsWrittenInPlaceAndKeepsBoth) {
    const QString one = Path("one.txt");
    const QString two = Path("two.txt");
    WriteBytes(one, "the old and longer text\r\n");
    ASSERT_TRUE(::CreateHardLinkW(WidePath(two).c_str(), WidePath(one).c_str(), nullptr));
    const FileIdentity before = IdentityOf(one);
    ASSERT_EQ(before.names, 2u);

    SaveFileBytes(one.toStdString(), "new\r\n");

    EXPECT_EQ(ReadBytes(one), "new\r\n");
    EXPECT_EQ(ReadBytes(two), "new\r\n");
    EXPECT_EQ(IdentityOf(one).index, before.index);
    EXPECT_EQ(IdentityOf(two).names, 2u);
    EXPECT_EQ(Contents(), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
}

TEST_F(Win32Files, AReadOnlyFileIsRefusedAndKeptAsItWas) {
    const QString path = Path("locked.txt");
    WriteBytes(path, "the old text\r\n");
    ASSERT_TRUE(::SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_READONLY));

    EXPECT_THROW(SaveFileBytes(path.toStdString(), "new\r\n"), EFCreateError);

    EXPECT_EQ(ReadBytes(path), "the old text\r\n");
    EXPECT_EQ(::GetFileAttributesW(WidePath(path).c_str()) & FILE_ATTRIBUTE_READONLY,
              DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(Contents(), QStringList{QStringLiteral("locked.txt")});
    // QTemporaryDir could not remove it otherwise.
    ::SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
