// quillon-agent's command line: the broker's address, the topic, the sign's options as
// quillon-send takes them, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AgentCommandLine.h"

namespace {

using agent::AgentCommandLine;
using agent::ParseAgentCommandLine;
using stream::Edition;

// One command line that must be taken, with the value each option must end up with, given or
// defaulted. The rows fill the fields by position, so a field added or moved here means changing
// the rows too; two neighbouring strings in the wrong order would still compile.
struct AcceptedCase {
    // Also the last part of the test's name, so it must be unique among the rows and hold only
    // characters googletest allows there, such as letters and digits.
    const char* name;
    std::vector<std::string> arguments;
    bool tls;
    std::string host;
    // When the address names no port, the scheme decides: 1883 for mqtt, 8883 for mqtts.
    int port;
    std::string topic;
    // Without --client-id it is "quillon-agent/" and the topic that counts in the end: "u/v" in
    // the row that repeats --topic.
    std::string clientId;
    Edition edition;
    // One option, --port, feeds this field and devicePath. "3" gives number 3 and an empty path;
    // "/dev/pts/7" gives that path and leaves the number at its default of 1.
    int portNum;
    std::string devicePath;
    int speed;
    std::string credentials;
    std::string caFile;
};

// Googletest finds this through the argument's type, so it must stay in the namespace of
// AcceptedCase. It makes a failure show the row's name instead of a dump of the struct.
void PrintTo(const AcceptedCase& c, std::ostream* out) {
    *out << c.name;
}

// Needs no members: it only gives TEST_P a suite name and the type of its rows.
class Accepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(Accepted, GivesTheOptions) {
    const AcceptedCase& c = GetParam();
    const AgentCommandLine line = ParseAgentCommandLine(c.arguments);
    // An assertion that ends the test, because the options mean nothing when the line was not
    // accepted. The parser's own error is printed to show why.
    ASSERT_EQ(line.action, AgentCommandLine::Action::Run) << line.error;
    const agent::AgentOptions& o = line.options;
    EXPECT_EQ(o.broker.tls, c.tls);
    EXPECT_EQ(o.broker.host, c.host);
    EXPECT_EQ(o.broker.port, c.port);
    EXPECT_EQ(o.topic, c.topic);
    EXPECT_EQ(o.clientId, c.clientId);
    EXPECT_EQ(o.sign.edition, c.edition);
    EXPECT_EQ(o.sign.portNum, c.portNum);
    EXPECT_EQ(o.sign.devicePath, c.devicePath);
    EXPECT_EQ(o.sign.speed, c.speed);
    EXPECT_EQ(o.credentialsFile, c.credentials);
    EXPECT_EQ(o.caFile, c.caFile);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, Accepted,
    testing::Values(
        AcceptedCase{"Defaults", {"--broker", "mqtt://broker.local", "--topic", "signs/a"},
                     false, "broker.local", 1883, "signs/a", "quillon-agent/signs/a",
                     Edition::D, 1, "", 1, "", ""},
        AcceptedCase{"Everything", {"--broker=mqtts://10.0.0.5:18883/", "--topic", "x/y",
                                    "--edition", "s", "--port", "/dev/pts/7", "--speed", "-2",
                                    "--client-id", "front", "--credentials", "/etc/q/c",
                                    "--cafile", "/etc/q/ca.pem"},
                     true, "10.0.0.5", 18883, "x/y", "front", Edition::S, 1, "/dev/pts/7",
                     -2, "/etc/q/c", "/etc/q/ca.pem"},
        AcceptedCase{"TlsDefaultPortAndIpv6", {"--topic", "t", "--broker", "mqtts://[::1]",
                                               "--port", "3", "--edition", "C"},
                     true, "::1", 8883, "t", "quillon-agent/t", Edition::C, 3, "", 1, "", ""},
        AcceptedCase{"LastOfARepeatedOptionCounts", {"--broker", "mqtt://a", "--broker",
                                                     "mqtt://b:2", "--topic", "t", "--topic",
                                                     "u/v"},
                     false, "b", 2, "u/v", "quillon-agent/u/v", Edition::D, 1, "", 1, "", ""}),
    [](const testing::TestParamInfo<AcceptedCase>& row) { return std::string(row.param.name); });
// clang-format on

struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    // The whole message, compared character by character, so a change of wording in the parser has
    // to be made in the row as well.
    std::string error;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, SaysWhatIsWrong) {
    const RefusedCase& c = GetParam();
    const AgentCommandLine line = ParseAgentCommandLine(c.arguments);
    // Does not end the test, so the message is still compared when the action differs and a
    // failure shows both.
    EXPECT_EQ(line.action, AgentCommandLine::Action::Refuse);
    EXPECT_EQ(line.error, c.error);
}

// The topic for rows about something else. Without it such a line would have a second reason to be
// refused, and the message might be about the topic instead.
const std::vector<std::string> kTopic = {"--topic", "t"};

std::vector<std::string> With(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), kTopic.begin(), kTopic.end());
    return arguments;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, Refused,
    testing::Values(
        RefusedCase{"NoBroker", {"--topic", "t"},
                    "--broker is needed: the broker's address, mqtt://HOST[:PORT]"},
        RefusedCase{"NoTopic", {"--broker", "mqtt://b"},
                    "--topic is needed: the sign's topic, such as signs/shop12/front"},
        RefusedCase{"OtherScheme", With({"--broker", "tcp://b:1883"}),
                    "--broker: 'tcp://b:1883' is no broker address: mqtt://HOST[:PORT] or "
                    "mqtts://HOST[:PORT]"},
        RefusedCase{"PasswordInTheAddress", With({"--broker", "mqtt://u:secret@b"}),
                    "--broker: no user name or password in the address; they go in the file "
                    "of --credentials"},
        RefusedCase{"PasswordOption", With({"--broker", "mqtt://b", "--password", "secret"}),
                    "--password: user name and password go in the file of --credentials, "
                    "never on the command line"},
        RefusedCase{"PortZero", With({"--broker", "mqtt://b:0"}),
                    "--broker: '0' is no port: 1 to 65535"},
        RefusedCase{"PortTooHigh", With({"--broker", "mqtt://b:65536"}),
                    "--broker: '65536' is no port: 1 to 65535"},
        RefusedCase{"EmptyPort", With({"--broker", "mqtt://b:"}),
                    "--broker: '' is no port: 1 to 65535"},
        RefusedCase{"NoHost", With({"--broker", "mqtt://:1883"}),
                    "--broker: 'mqtt://:1883' names no host"},
        RefusedCase{"APath", With({"--broker", "mqtt://b/signs"}),
                    "--broker: 'mqtt://b/signs' has more than a host and a port"},
        RefusedCase{"UnclosedIpv6", With({"--broker", "mqtt://[::1:1883"}),
                    "--broker: 'mqtt://[::1:1883' lacks the ']' that ends its IPv6 address"},
        RefusedCase{"WildcardTopic", {"--broker", "mqtt://b", "--topic", "signs/+"},
                    "--topic: 'signs/+' holds a wildcard (+ or #); a sign has a topic of its "
                    "own"},
        RefusedCase{"BrokersOwnTopic", {"--broker", "mqtt://b", "--topic", "$SYS/x"},
                    "--topic: topics starting with '$' are the broker's own"},
        RefusedCase{"TopicEndingInASlash", {"--broker", "mqtt://b", "--topic", "signs/"},
                    "--topic: 'signs/' ends in '/'; the agent adds /text and /status itself"},
        RefusedCase{"CaFileWithoutTls", With({"--broker", "mqtt://b", "--cafile", "ca.pem"}),
                    "--cafile: the broker is reached without TLS; use mqtts://"},
        RefusedCase{"BadEdition", With({"--broker", "mqtt://b", "--edition", "X"}),
                    "--edition: 'X' is no edition: S, D or C"},
        RefusedCase{"MissingValue", {"--broker", "mqtt://b", "--topic"}, "--topic needs a value"},
        RefusedCase{"AnArgument", With({"--broker", "mqtt://b", "text.txt"}),
                    "unexpected argument 'text.txt': the agent takes options only"},
        RefusedCase{"UnknownOption", With({"--broker", "mqtt://b", "--utf8"}),
                    "unknown option '--utf8'"}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST(AgentHelp, ComesBeforeAnythingWrong) {
    // The order on the line decides. Here the unknown option stands before --help and the line is
    // refused; in the next check -h stands first and help wins over the unknown option after it.
    EXPECT_EQ(ParseAgentCommandLine({"--bogus", "--help"}).action,
              AgentCommandLine::Action::Refuse);
    EXPECT_EQ(ParseAgentCommandLine({"-h", "--bogus"}).action, AgentCommandLine::Action::Help);
    const std::string help = agent::AgentHelpText();
    // With a start position of 0, rfind can only match at the very beginning, so 0 means that the
    // help opens with the usage line.
    EXPECT_EQ(help.rfind(agent::AgentUsageLine(), 0), 0u);
    for (const char* option : {"--broker", "--topic", "--edition", "--port", "--speed",
                               "--client-id", "--credentials", "--cafile"}) {
        // The two spaces ask for the option as an indented entry; a mention after a single space
        // in a sentence would not count. The option is printed on failure, as the loop runs
        // through eight of them.
        EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
    }
}

}  // namespace
