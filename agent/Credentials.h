// The user name and password that the agent gives the broker, from a file that nobody but its
// owner may read: never from the command line, where every user of the machine sees them (ps).
#pragma once

#include <string>

namespace agent {

struct Credentials {
    std::string user;
    std::string password;
};

// The file's text: lines "user=NAME" and "password=SECRET", each value taken as it stands after
// the "=" (a CR before the line break dropped); blank lines and lines starting with "#" are
// skipped. Throws Exception naming the line when a line is neither, or either value is missing.
Credentials ParseCredentials(const std::string& text, const std::string& fileName);

// Reads and parses the file. Throws Exception with a message that names the file and says what
// to do: when it cannot be opened (with the system's reason), is not a regular file, is larger
// than a credentials file can be, or when its group or others have any access to it.
Credentials ReadCredentials(const std::string& path);

}  // namespace agent
