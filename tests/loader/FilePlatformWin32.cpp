#include "FileTestSupport.h"

// Administrators may write everywhere; Wine shows Linux's /proc as Z:\proc, which Windows
// does not have.
QString InAFolderNobodyMayWrite() {
    return {};
}

struct FileSizeLimit::Saved {};

bool FileSizeLimit::Available() {
    return false;
}

const char* const FileSizeLimit::kUnavailable =
    "Windows cannot limit how far a process's files grow: no write fails part way here";

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;
