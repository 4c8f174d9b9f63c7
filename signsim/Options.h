// signsim's command line. Plain C++: no Qt.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Edition.h"
#include "FrameSplitter.h"

namespace signsim {

struct Options {
    stream::Edition edition = stream::Edition::D;
    std::chrono::milliseconds framePause = kDefaultFramePause;
    std::chrono::milliseconds uploadPause = kDefaultUploadPause;
    std::string device;    // empty: a pseudo-terminal of its own
    std::string pathFile;  // where to write the pseudo-terminal's path, if anywhere
    std::string fontPath;  // empty: kDefaultFontPath
    bool jsonl = false;
    bool help = false;
};

extern const char* const kUsage;

// The arguments after the program's name. Throws std::invalid_argument saying what is wrong.
Options ParseOptions(const std::vector<std::string>& args);

}  // namespace signsim
