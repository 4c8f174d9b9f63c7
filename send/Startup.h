// What quillon-send does before anything else, on each system: StartupPosix.cpp,
// StartupWin32.cpp.
#pragma once

#include <string>
#include <vector>

namespace sendtool {

// Makes the standard streams safe to use and returns the arguments after the program's name,
// in UTF-8. Standard input, output or error that whoever started the program closed lead to
// the null device: otherwise the first files the program opens (the port, its stop's wake-up)
// would take their place, and a warning written to "standard error" would land there. Output
// that nobody reads any more (a closed pipe) fails instead of ending the program; the progress
// line and the messages are courtesies. Exits with status 1 if it cannot.
std::vector<std::string> StartProgram(int argc, char** argv);

}  // namespace sendtool
