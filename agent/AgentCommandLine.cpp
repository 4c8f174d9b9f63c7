/*
 * Turns the program's arguments into an AgentCommandLine: options to run with, a wish for help, or
 * a refusal with its message. ParseAgentCommandLine goes through the arguments from left to right,
 * hands the sign's options to sendtool and checks the others here with ParseBrokerAddress,
 * TopicProblem and IsUtf8. The checkers return an error text, and an empty one means success. The
 * first error ends the parse; what depends on several options or on their absence is checked after
 * the loop, so their order does not matter.
 */
#include "AgentCommandLine.h"

#include <cstddef>
#include <utility>

#include "CodePage.h"

namespace agent {

namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;
constexpr int kMaxPort = 65535;
// MQTT strings are at most 65535 bytes; the longest suffix the agent adds is "/status".
constexpr std::size_t kMaxTopicBytes = 65535 - 7;

// The options keep their defaults here: nothing parsed before the error is passed on with a
// refusal.
AgentCommandLine Refused(std::string error) {
    AgentCommandLine refused;
    refused.action = AgentCommandLine::Action::Refuse;
    refused.error = std::move(error);
    return refused;
}

// Steps on by the length that DecodeUtf8 reports, so a length of 0 has to end the loop or pos
// would stand still. U+0000 is refused too, because the host and the client id are later handed on
// as C strings, which would end there. An empty text passes; callers that need one test for it
// themselves.
bool IsUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t character = 0;
        const std::size_t length = codepage::DecodeUtf8(text, pos, character);
        if (length == 0 || character == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

// compare() cuts the range to the text's size, so a text shorter than the prefix is simply unequal
// and nothing is read past its end.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The port after a colon: decimal digits, 1 to 65535.
bool ParsePort(const std::string& digits, int& port) {
    // Five digits at most keep the number at 99999 or less, so stoi can neither overflow nor
    // throw. "00080" passes as 80, "+80" fails on its sign, and "65536" passes here but fails the
    // range test below.
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // The port is written before its range is known, so on false it may hold a value such as
    // 70000; the caller passes a field of a local address that it then discards.
    port = std::stoi(digits);
    return port >= 1 && port <= kMaxPort;
}

}  // namespace

std::string ParseBrokerAddress(const std::string& url, BrokerAddress& address) {
    BrokerAddress parsed;
    std::string rest;
    if (StartsWith(url, "mqtt://")) {
        rest = url.substr(7);
        parsed.port = kMqttPort;
    } else if (StartsWith(url, "mqtts://")) {
        rest = url.substr(8);
        parsed.tls = true;
        parsed.port = kMqttsPort;
    } else {
        return "--broker: '" + url + "' is no broker address: mqtt://HOST[:PORT] or " +
               "mqtts://HOST[:PORT]";
    }
    // This message leaves out the URL, and the check precedes the later ones that quote it, so a
    // password found here is not repeated in them.
    if (rest.find('@') != std::string::npos) {
        return "--broker: no user name or password in the address; they go in the file of "
               "--credentials";
    }
    // One closing slash is tolerated; with two, the second remains and the next check refuses it.
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    if (rest.find_first_of("/?#") != std::string::npos) {
        return "--broker: '" + url + "' has more than a host and a port";
    }
    std::string portText;
    bool hasPort = false;
    if (StartsWith(rest, "[")) {  // [IPv6]:port
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) {
            return "--broker: '" + url + "' lacks the ']' that ends its IPv6 address";
        }
        // The '[' is at 0, so close is at least 1 and the length cannot wrap. "[]" gives an empty
        // host, which is refused below.
        parsed.host = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty() && after[0] != ':') {
            return "--broker: '" + url + "' has more than a host and a port";
        }
        hasPort = !after.empty();
        portText = hasPort ? after.substr(1) : "";
    } else {
        // The first colon splits host and port, so an IPv6 address needs its brackets: "fe80::1"
        // would give the host "fe80" and the port text ":1", which ParsePort refuses. Without a
        // colon, npos as the length takes the whole rest.
        const std::size_t colon = rest.find(':');
        parsed.host = rest.substr(0, colon);
        hasPort = colon != std::string::npos;
        portText = hasPort ? rest.substr(colon + 1) : "";
    }
    if (parsed.host.empty()) {
        return "--broker: '" + url + "' names no host";
    }
    // A bracket still in the host is a stray one: "[[::1]" arrives here as "[::1".
    if (parsed.host.find_first_of(" \t\r\n[]") != std::string::npos || !IsUtf8(parsed.host)) {
        return "--broker: '" + parsed.host + "' is no host name";
    }
    // Without a colon the scheme's default port stays. "host:" does have one, so its empty port
    // text is refused and the default does not step in.
    if (hasPort && !ParsePort(portText, parsed.port)) {
        return "--broker: '" + portText + "' is no port: 1 to 65535";
    }
    address = std::move(parsed);
    return {};
}

std::string TopicProblem(const std::string& topic) {
    // This test comes first because topic[0] and topic.back() below need at least one character.
    if (topic.empty()) {
        return "--topic: the sign's topic is empty";
    }
    if (topic.size() > kMaxTopicBytes || !IsUtf8(topic)) {
        return "--topic: the topic is not a UTF-8 text of at most " +
               std::to_string(kMaxTopicBytes) + " bytes";
    }
    if (topic.find_first_of("+#") != std::string::npos) {
        return "--topic: '" + topic + "' holds a wildcard (+ or #); a sign has a topic of its own";
    }
    if (topic[0] == '$') {
        return "--topic: topics starting with '$' are the broker's own";
    }
    if (topic.back() == '/') {
        return "--topic: '" + topic + "' ends in '/'; the agent adds /text and /status itself";
    }
    return {};
}

AgentCommandLine ParseAgentCommandLine(const std::vector<std::string>& arguments) {
    AgentCommandLine line;
    AgentOptions& options = line.options;
    bool hasBroker = false;
    bool hasClientId = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help counts as soon as it is reached: later arguments are not looked at, but an error
        // before it has already been refused.
        if (argument == "-h" || argument == "--help") {
            line.action = AgentCommandLine::Action::Help;
            return line;
        }
        if (!StartsWith(argument, "--") || argument == "--") {
            return Refused("unexpected argument '" + argument + "': the agent takes options only");
        }
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // The name is checked before the value is fetched, so an unknown option at the end is
        // reported as unknown and not as lacking a value.
        const bool known = sendtool::IsSignOption(name) || name == "--broker" ||
                           name == "--topic" || name == "--client-id" ||
                           name == "--credentials" || name == "--cafile";
        if (!known) {
            if (name == "--password" || name == "--user" || name == "--username") {
                return Refused(name + ": user name and password go in the file of --credentials, "
                                      "never on the command line");
            }
            return Refused("unknown option '" + argument + "'");
        }
        std::string value;
        if (!sendtool::OptionValue(arguments, i, equals, value)) {
            return Refused(name + " needs a value");
        }
        std::string error;
        if (sendtool::IsSignOption(name)) {
            error = sendtool::ApplySignOption(name, value, options.sign);
        } else if (name == "--broker") {
            error = ParseBrokerAddress(value, options.broker);
            hasBroker = error.empty();
        } else if (name == "--topic") {
            options.topic = value;
            error = TopicProblem(value);
        } else if (name == "--client-id") {
            options.clientId = value;
            hasClientId = true;
            if (value.empty() || value.size() > 65535 || !IsUtf8(value)) {
                error = "--client-id: the client id must be a UTF-8 text of 1 to 65535 bytes";
            }
        } else if (value.empty()) {
            // Only --credentials and --cafile get this far. An empty path has to be refused
            // because an empty string in the options means that the file was not given.
            error = name + ": a file is needed";
        } else if (name == "--credentials") {
            options.credentialsFile = value;
        } else {  // --cafile
            options.caFile = value;
        }
        if (!error.empty()) {
            return Refused(std::move(error));
        }
    }
    if (!hasBroker) {
        return Refused("--broker is needed: the broker's address, mqtt://HOST[:PORT]");
    }
    // TopicProblem refuses an empty topic, so an empty one here means that the option was missing.
    if (options.topic.empty()) {
        return Refused("--topic is needed: the sign's topic, such as signs/shop12/front");
    }
    // This has to wait for the end of the loop: --cafile may stand before --broker, and a repeated
    // --broker may change whether TLS is used.
    if (!options.caFile.empty() && !options.broker.tls) {
        return Refused("--cafile: the broker is reached without TLS; use mqtts://");
    }
    if (!hasClientId) {
        options.clientId = "quillon-agent/" + options.topic;
    }
    return line;
}

std::string AgentUsageLine() {
    return "Usage: quillon-agent --broker mqtt[s]://HOST[:PORT] --topic TOPIC [--edition S|D|C]\n"
           "       [--port N|DEVICE] [--speed N] [--client-id ID] [--credentials FILE]\n"
           "       [--cafile FILE]\n";
}

std::string AgentHelpText() {
    return AgentUsageLine() +
           "Keeps the sign's text in step with an MQTT broker: each UTF-8 text published on\n"
           "TOPIC/text (retained: the sign's current text) goes to the sign as one upload of\n"
           "the Quillon loader; the agent's status is published, retained, on TOPIC/status.\n"
           "\n"
           "  --broker URL     mqtt://HOST[:PORT] (port 1883 unless given), or\n"
           "                   mqtts://HOST[:PORT] for TLS (port 8883 unless given)\n"
           "  --topic TOPIC    the sign's topic, such as signs/shop12/front\n" +
           sendtool::SignOptionsHelp() +
           "  --client-id ID   the MQTT client id (default quillon-agent/TOPIC)\n"
           "  --credentials FILE\n"
           "                   a file of lines user=NAME and password=SECRET that its owner\n"
           "                   alone may read\n"
           "  --cafile FILE    the certificate authorities that the broker's certificate is\n"
           "                   checked against (default: the system's)\n"
           "  -h, --help       show this text\n"
           "\n"
           "Exit status: 0 stopped by SIGTERM or SIGINT, 1 the agent could not start, 2 bad\n"
           "command line or credentials file, 3 the broker refused the user name, the\n"
           "password, the client id or the subscription.\n";
}

}  // namespace agent
