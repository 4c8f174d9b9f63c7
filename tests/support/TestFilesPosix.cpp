/*
 * Implements the file helpers with POSIX calls. FileSizeLimit stores the earlier limit and signal
 * handler in Saved and restores both at its end, so nested limits must end in reverse order.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <csignal>

#include "TestFiles.h"

struct FileSizeLimit::Saved {
    rlimit limit{};
    void (*handler)(int) = SIG_DFL;
};

bool AddName(const QString& path, const QString& secondName) {
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()) ==
           0;
}

FileIdentity IdentityOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return {};
    }
    return {status.st_ino, status.st_nlink};
}

QString InAFolderNobodyMayWrite() {
    // The kernel makes up the contents of /proc and refuses new files there, even to root.
    return QStringLiteral("/proc/quillon.txt");
}

bool FileSizeLimit::Available() {
    return true;
}

const char* const FileSizeLimit::kUnavailable = "";

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) : saved_(std::make_unique<Saved>()) {
    getrlimit(RLIMIT_FSIZE, &saved_->limit);
    // Beyond the limit the write fails instead of the process being stopped.
    saved_->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_->limit;
    // Only the soft limit changes; with the hard limit untouched, the destructor may raise it
    // again without privileges.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    // The limit goes back before the handler, so SIGXFSZ stays ignored as long as the low limit
    // holds.
    setrlimit(RLIMIT_FSIZE, &saved_->limit);
    std::signal(SIGXFSZ, saved_->handler);
}
