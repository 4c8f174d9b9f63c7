// Reading and saving what is not a plain file of the user's own, through the POSIX file layer:
// FIFOs, sockets, devices, files with several names, of another owner, in a folder the user may
// not write, behind a symbolic link. Errors are looked at as a program shows them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Classes.h"
#include "FileLayerTest.h"
#include "TestFiles.h"

namespace {

using namespace std::chrono_literals;

// The path in the file system's encoding, as the POSIX calls take it. Callers pass constData() of
// the returned temporary, which lives until the end of the full expression, so the pointer must
// not be kept longer.
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Uses lstat, so a symbolic link is described itself and not the file it names. If the call fails
// the status stays all zero, and its type bits then match none of the S_IF kinds the tests compare
// with.
struct stat StatusOf(const QString& path) {
    struct stat status {};
    ::lstat(Native(path).constData(), &status);
    return status;
}

class FileKinds : public FileLayerTest {};

// --- Things that are not regular files ----------------------------------------------------

// Stands in for a writer of a FIFO while it lives: whoever waits in open() to read the FIFO gets
// a writer at once, which writes nothing and goes. A reader that blocked then reads an empty
// file, and its test fails instead of hanging.
class FifoWriterOnDemand {
public:
    explicit FifoWriterOnDemand(const QString& path)
        : path_(Native(path)), thread_([this] { Run(); }) {}
    // The flag has to be set before join, or Run would loop for ever. The wait is short, as Run
    // looks at the flag again after each pause of 5 ms.
    ~FifoWriterOnDemand() {
        stop_ = true;
        thread_.join();
    }
    // The thread works through this object's address, so a copy could not take it over.
    FifoWriterOnDemand(const FifoWriterOnDemand&) = delete;
    FifoWriterOnDemand& operator=(const FifoWriterOnDemand&) = delete;

private:
    void Run() {
        while (!stop_) {
            // With O_NONBLOCK, opening a FIFO for writing fails at once while nobody has it open
            // for reading. Without it this thread would block here when the code under test never
            // opens the FIFO, and the destructor's join would hang.
            const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ::close(writer);
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    QByteArray path_;
    std::atomic<bool> stop_{false};
    // Declared last because members are initialised in this order: Run uses path_ and stop_ as
    // soon as the thread starts.
    std::thread thread_;
};

// Like the two makers below, returns an empty path when the node could not be made. The open test
// fails on that, the save test skips the case.
QString MakeFifo(const QString& path) {
    return ::mkfifo(Native(path).constData(), 0644) == 0 ? path : QString();
}

QString MakeSocket(const QString& path) {
    const QByteArray native = Native(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero as well, so a length equal to the array's size is
    // refused too: with 108 bytes, 107 is the longest that fits. The zero itself comes from the
    // initialised address.
    if (static_cast<std::size_t>(native.size()) >= sizeof(address.sun_path)) {
        return {};
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // It is bind that makes the node in the folder. Closing the descriptor does not remove it, so
    // the path still names a socket afterwards.
    const bool bound = socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address),
                                             sizeof(address)) == 0;
    if (socket >= 0) {
        ::close(socket);
    }
    return bound ? path : QString();
}

// A node of the null device (major 1, minor 3), which only root may make.
QString MakeNullDevice(const QString& path) {
    return ::mknod(Native(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? path : QString();
}

struct KindCase {
    const char* name;
    // Makes the thing in the folder; an empty path if this machine or user cannot.
    std::function<QString(const QTemporaryDir&)> make;
    // The S_IFMT bits expected after the call: a node that was replaced by a regular file would
    // show S_IFREG instead.
    mode_t type;
    // Asks the open test for a FifoWriterOnDemand. The save test does not read it and goes by
    // withReader.
    bool fifo;
};

// GoogleTest calls this to print the parameter; otherwise a failure would show the raw bytes of
// the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenNotARegularFile : public FileKinds, public ::testing::WithParamInterface<KindCase> {};

TEST_P(OpenNotARegularFile, ShowsCannotOpenAtOnceAndChangesNothing) {
    const KindCase& c = GetParam();
    const QString path = c.make(folder_);
    ASSERT_FALSE(path.isEmpty());
    // Declared at test level so that the writer outlives the read below, and stays null for the
    // kinds whose open needs no partner.
    std::unique_ptr<FifoWriterOnDemand> writer;
    if (c.fifo) {
        writer = std::make_unique<FifoWriterOnDemand>(path);
    }
    // If ReadFileBytes throws, the assignment does not happen and this value survives. Had the
    // null device been read instead, the text would be empty.
    std::string text = "kept\r\n";

    const Watch error = ShownError([&] { text = ReadFileBytes(path.toStdString()); });

    ASSERT_TRUE(error->shown);
    EXPECT_EQ(error->text, QStringLiteral("Cannot open file ") + path + QStringLiteral("."));
    EXPECT_EQ(text, "kept\r\n");
    EXPECT_EQ(StatusOf(path).st_mode & S_IFMT, c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OpenNotARegularFile,
    ::testing::Values(
        KindCase{"Fifo", [](const QTemporaryDir& d) { return MakeFifo(d.filePath("pipe.txt")); },
                 S_IFIFO, true},
        KindCase{"Socket",
                 [](const QTemporaryDir& d) { return MakeSocket(d.filePath("socket.txt")); },
                 S_IFSOCK, false},
        // Reading the null device harms nothing, and gives an empty text if it is read.
        KindCase{"NullDevice", [](const QTemporaryDir&) { return QStringLiteral("/dev/null"); },
                 S_IFCHR, false}),
    [](const auto& row) { return std::string(row.param.name); });

struct SaveKindCase {
    KindCase kind;
    bool withReader;  // a FIFO that someone reads meanwhile
};

void PrintTo(const SaveKindCase& c, std::ostream* os) {
    *os << c.kind.name;
}

class SaveNotARegularFile : public FileKinds, public ::testing::WithParamInterface<SaveKindCase> {};

TEST_P(SaveNotARegularFile, ShowsCannotCreateAtOnceAndLeavesItAsItWas) {
    const SaveKindCase& c = GetParam();
    const QString path = c.kind.make(folder_);
    if (path.isEmpty()) {
        GTEST_SKIP() << "cannot make a " << c.kind.name << " here (a device node needs root)";
    }
    int reader = -1;
    if (c.withReader) {
        // O_NONBLOCK lets the read end open without waiting for a writer. With a reader present,
        // opening the FIFO for writing would succeed, so the refusal expected below cannot come
        // from a missing reader.
        reader = ::open(Native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
    }

    const Watch error = ShownError([&] { SaveFileBytes(path.toStdString(), "text\r\n"); });

    ASSERT_TRUE(error->shown);
    EXPECT_EQ(error->text, QStringLiteral("Cannot create file ") + path + QStringLiteral("."));
    EXPECT_EQ(StatusOf(path).st_mode & S_IFMT, c.kind.type);
    if (reader >= 0) {
        char byte = 0;
        // An empty FIFO gives 0 when no writer has it open and -1 when one does; a result of 1
        // means that a byte of the text got in.
        EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
        ::close(reader);
    }
}

// The FIFO without a reader is there because a blocking open for writing would wait on it, which
// would hang the test.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SaveNotARegularFile,
    ::testing::Values(
        SaveKindCase{
            {"Fifo", [](const QTemporaryDir& d) { return MakeFifo(d.filePath("pipe.txt")); },
             S_IFIFO, true},
            false},
        SaveKindCase{{"FifoWithAReader",
                      [](const QTemporaryDir& d) { return MakeFifo(d.filePath("pipe.txt")); },
                      S_IFIFO, true},
                     true},
        SaveKindCase{
            {"Socket", [](const QTemporaryDir& d) { return MakeSocket(d.filePath("socket.txt")); },
             S_IFSOCK, false},
            false},
        SaveKindCase{{"NullDeviceNode",
                      [](const QTemporaryDir& d) { return MakeNullDevice(d.filePath("null.txt")); },
                      S_IFCHR, false},
                     false}),
    [](const auto& row) { return std::string(row.param.kind.name); });

// --- Regular files: replaced or written in place ------------------------------------------

TEST_F(FileKinds, APlainFileOfTheUserIsReplacedByANewOne) {
    const QString path = Path("plain.txt");
    WriteBytes(path, "the old text\r\n");
    // An unusual mode, which a newly made file would hardly get by default, so finding it
    // afterwards shows that the save carried it over.
    ASSERT_EQ(::chmod(Native(path).constData(), 0604), 0);
    const ino_t before = StatusOf(path).st_ino;
    // Keeps the old file's inode alive, so the new one cannot get its number.
    const int old = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old, 0);

    const Watch error = ShownError([&] { SaveFileBytes(path.toStdString(), "new\r\n"); });

    EXPECT_FALSE(error->shown) << error->text.toStdString();
    const struct stat after = StatusOf(path);
    // A different inode number tells replacing from writing in place; the in-place tests below
    // expect the same number.
    EXPECT_NE(after.st_ino, before);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    // Also shows that no temporary file is left beside the saved one.
    EXPECT_EQ(Contents(), QStringList{QStringLiteral("plain.txt")});
    ::close(old);
}

TEST_F(FileKinds, AFileWithTwoNamesIsWrittenInPlaceAndKeepsBoth) {
    const QString one = Path("one.txt");
    const QString two = Path("two.txt");
    // Longer than the new text on purpose: 25 bytes against 5. A write in place that did not cut
    // the file would leave the last 20 old bytes behind.
    WriteBytes(one, "the old and longer text\r\n");
    ASSERT_EQ(::link(Native(one).constData(), Native(two).constData()), 0);
    const ino_t before = StatusOf(one).st_ino;

    const Watch error = ShownError([&] { SaveFileBytes(one.toStdString(), "new\r\n"); });

    EXPECT_FALSE(error->shown) << error->text.toStdString();
    EXPECT_EQ(ReadBytes(one), "new\r\n");
    EXPECT_EQ(ReadBytes(two), "new\r\n");
    EXPECT_EQ(StatusOf(one).st_ino, before);
    EXPECT_EQ(StatusOf(one).st_nlink, 2u);
}

TEST_F(FileKinds, ASymbolicLinkStaysALinkAndTheFileItNamesGetsTheText) {
    const QString target = Path("target.txt");
    const QString link = Path("link.txt");
    WriteBytes(target, "old\r\n");
    // The target is relative and is resolved from the link's own folder, not from the working
    // directory.
    ASSERT_EQ(::symlink("target.txt", Native(link).constData()), 0);

    const Watch error = ShownError([&] { SaveFileBytes(link.toStdString(), "new\r\n"); });

    EXPECT_FALSE(error->shown) << error->text.toStdString();
    EXPECT_TRUE(S_ISLNK(StatusOf(link).st_mode));
    EXPECT_EQ(ReadBytes(target), "new\r\n");
}

TEST_F(FileKinds, AFileOfAnotherUserKeepsItsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file to another user";
    }
    constexpr uid_t kNobody = 65534;
    const QString path = Path("theirs.txt");
    WriteBytes(path, "their old text\r\n");
    ASSERT_EQ(::chown(Native(path).constData(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(Native(path).constData(), 0640), 0);

    const Watch error = ShownError([&] { SaveFileBytes(path.toStdString(), "new\r\n"); });

    EXPECT_FALSE(error->shown) << error->text.toStdString();
    const struct stat after = StatusOf(path);
    // The test runs as root here, so a new file would belong to root unless the save gave it the
    // old owner. The inode is not compared: either way of saving passes if owner, group and mode
    // are kept.
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNobody);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
}

// A folder that the saving user may not write into while it lives: read-only for an ordinary
// user; root writes into any folder, so for root it is made immutable instead.
class LockedFolder {
public:
    explicit LockedFolder(const QString& path) : path_(Native(path)) {
        if (::geteuid() != 0) {
            // Without write permission on the folder no entry can be made, renamed or removed in
            // it, while a file already there can still be opened for writing.
            locked_ = ::chmod(path_.constData(), 0555) == 0;
            return;
        }
        locked_ = SetImmutable(true);
    }
    ~LockedFolder() {
        // Undoes the lock only if it was set. The test's local lock goes before the fixture's
        // folder_, which could not remove its contents from a folder still locked.
        if (!locked_) {
            return;
        }
        if (::geteuid() != 0) {
            ::chmod(path_.constData(), 0755);
        } else {
            SetImmutable(false);
        }
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool Locked() const { return locked_; }

private:
    // Reads the flags first and changes the one bit, so the folder's other attributes survive.
    // Returns false if the folder cannot be opened or either ioctl fails, for instance on a file
    // system without these flags.
    bool SetImmutable(bool on) {
        const int folder = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(folder, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(folder, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(folder);
        return done;
    }

    QByteArray path_;
    bool locked_ = false;
};

TEST_F(FileKinds, AWritableFileInAFolderTheUserMayNotWriteIsSavedInPlace) {
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("locked")));
    const QString path = Path("locked/notes.txt");
    // The file has to exist before the lock is made, as a locked folder takes no new entries.
    WriteBytes(path, "the old and longer text\r\n");
    const ino_t before = StatusOf(path).st_ino;
    const LockedFolder lock(Path("locked"));
    if (!lock.Locked()) {
        GTEST_SKIP() << "this file system cannot lock a folder against root";
    }

    const Watch error = ShownError([&] { SaveFileBytes(path.toStdString(), "new\r\n"); });

    EXPECT_FALSE(error->shown) << error->text.toStdString();
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    // The same inode shows that the old file itself was rewritten.
    EXPECT_EQ(StatusOf(path).st_ino, before);
}

}  // namespace
