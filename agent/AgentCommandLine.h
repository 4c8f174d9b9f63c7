// The command line of quillon-agent. Plain C++: no I/O.
#pragma once

#include <string>
#include <vector>

#include "CommandLine.h"

namespace agent {

// Where the broker is: mqtt://HOST[:PORT] or, with TLS, mqtts://HOST[:PORT].
struct BrokerAddress {
    bool tls = false;
    std::string host;  // a name or an address; an IPv6 address without its brackets
    int port = 1883;   // 1883 for mqtt://, 8883 for mqtts:// unless given
};

struct AgentOptions {
    sendtool::SignOptions sign;  // --edition, --port, --speed as quillon-send takes them
    BrokerAddress broker;
    std::string topic;            // the sign's topic: <topic>/text and <topic>/status
    std::string clientId;         // "quillon-agent/<topic>" unless given
    std::string credentialsFile;  // empty: no user name
    std::string caFile;           // empty: the system's certificate authorities
};

struct AgentCommandLine {
    enum class Action { Run, Help, Refuse };
    Action action = Action::Run;
    AgentOptions options;  // for Run
    std::string error;     // for Refuse: what is wrong, one line
};

// The arguments after the program's name, as "--name value" or "--name=value", in any order;
// the last of a repeated option counts. --broker and --topic are needed. There is no option
// for a password: it would be there for every user of the machine to read (ps).
AgentCommandLine ParseAgentCommandLine(const std::vector<std::string>& arguments);

// The broker's address, or what is wrong with it (one line, empty when nothing is). A user name
// or password in it is refused: those go in the credentials file.
std::string ParseBrokerAddress(const std::string& url, BrokerAddress& address);

// What is wrong with the topic for a sign (empty when nothing): it must be a topic one can
// publish to, without wildcards, not a broker's own ($…) and not ending in "/".
std::string TopicProblem(const std::string& topic);

// The synopsis, one line with its line break, and what --help shows.
std::string AgentUsageLine();
std::string AgentHelpText();

}  // namespace agent
