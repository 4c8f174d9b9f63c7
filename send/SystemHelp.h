// The lines of quillon-send's help that differ between the systems: how a port number finds
// its device and what stops an upload. One file per system: SystemHelpPosix.cpp,
// SystemHelpWin32.cpp.
#pragma once

namespace sendtool {

struct SystemHelp {
    const char* port;     // the --port option's lines
    const char* stopped;  // the end of the exit status sentence
};

SystemHelp HelpOnThisSystem();

}  // namespace sendtool
