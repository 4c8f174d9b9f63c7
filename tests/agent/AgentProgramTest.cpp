// quillon-agent as a site runs it: the real program against a real broker (Debian's mosquitto,
// started by the test on a free port of 127.0.0.1 with a configuration and a folder of its
// own), each sign signsim on a pseudo-terminal, Mosquitto's clients publishing and watching.
// Every wait is for a condition, bounded only to keep a broken test from hanging.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "JsonFields.h"
#include "Sha256.h"
#include "TestBroker.h"
#include "VirtualSign.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

using agent::Sha256Hex;
using agenttest::ExpectedStream;
using agenttest::JsonField;
using agenttest::ReceivedUpload;
using agenttest::VirtualSign;

// Far beyond an upload's 15.4 s; only keeps a broken test from hanging.
constexpr auto kGiveUp = 120s;

// "Привет, магазин №12!" and its Windows-1251 bytes, as the sign receives them.
const std::string kGreeting = "Привет, магазин №12!";
const std::string kGreeting1251 =
    "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE0\xE3\xE0\xE7\xE8\xED \xB9" "12!";

// A text of the given length whose every character is a letter.
std::string Letters(std::size_t count, char first = 'A') {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += static_cast<char>(first + static_cast<char>(i % 26));
        if (text.back() > 'Z') {
            text.back() = static_cast<char>(text.back() - 26);
        }
    }
    return text;
}

// D and C announce the length in hundreds, tens and units.
std::vector<std::string> DigitHeader(std::size_t length) {
    return {"0", std::to_string(length / 100), std::to_string(length / 10 % 10),
            std::to_string(length % 10)};
}

// A status line of the given state, for the text when one is given.
bool IsStatus(const std::string& line, const std::string& state, const std::string& sha = "") {
    return JsonField(line, "state") == state &&
           (sha.empty() || JsonField(line, "text_sha256") == sha);
}

std::string Describe(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

void ExpectUpload(const ReceivedUpload& upload, const std::string& expectedStream,
                  const std::string& expectedText) {
    EXPECT_EQ(upload.bytes, expectedStream);
    EXPECT_EQ(upload.text, expectedText);
}

class AgentProgram : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillon-agent-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The agents first, then whatever they spoke to.
        agents_.clear();
        watches_.clear();
        signs_.clear();
        broker_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    TestBroker& Broker(BrokerSetup setup = {}) {
        if (!broker_) {
            broker_ = std::make_unique<TestBroker>(dir_ / "broker", setup);
        }
        return *broker_;
    }

    VirtualSign& Sign(const std::string& edition = "D") {
        signs_.push_back(std::make_unique<VirtualSign>(
            dir_, "sign" + std::to_string(signs_.size()), edition));
        return *signs_.back();
    }

    Subscription& Watch(const std::string& topic) {
        watches_.push_back(std::make_unique<Subscription>(
            Broker(), topic, dir_ / ("watch" + std::to_string(watches_.size()))));
        return *watches_.back();
    }

    // Starts quillon-agent with the broker's address and the options; its messages go to a
    // file of its own (AgentLog). Runs it as the unprivileged user nobody when asked to and
    // the test runs as root.
    ChildProcess& StartAgent(std::vector<std::string> options, bool asAPlainUser = false) {
        std::vector<std::string> command;
        if (asAPlainUser && ::geteuid() == 0) {
            command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                       "--"};
        }
        command.push_back(QUILLON_AGENT_BINARY);
        if (broker_) {
            command.insert(command.end(), {"--broker", broker_->Url()});
        }
        command.insert(command.end(), options.begin(), options.end());
        const fs::path log = dir_ / ("agent" + std::to_string(agents_.size()) + ".log");
        const int errors = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        agents_.push_back(std::make_unique<ChildProcess>(
            command, ChildProcess::Setup{.input = "/dev/null", .outputFd = -1, .errorFd = errors,
                                         .environment = {}}));
        ::close(errors);
        return *agents_.back();
    }

    std::string AgentLog(std::size_t agent = 0) const {
        return FileText(dir_ / ("agent" + std::to_string(agent) + ".log"));
    }

    // Waits for a status line of the state (for the text, if given) from line `from` on.
    std::optional<std::size_t> WaitForStatus(const Subscription& watch, const std::string& state,
                                             const std::string& sha = "",
                                             std::size_t from = 0) const {
        return watch.WaitFor([&](const std::string& line) { return IsStatus(line, state, sha); },
                             kGiveUp, from);
    }

    fs::path dir_;
    std::unique_ptr<TestBroker> broker_;
    std::vector<std::unique_ptr<VirtualSign>> signs_;
    std::vector<std::unique_ptr<Subscription>> watches_;
    std::vector<std::unique_ptr<ChildProcess>> agents_;
};

// --- The sign's current text ----------------------------------------------------------------

TEST_F(AgentProgram, ARetainedTextIsOnTheSignAfterTheAgentStarts) {
    const VirtualSign& sign = Sign("S");
    Publish(Broker(), "signs/shop12/front/text", kGreeting, true);
    const Subscription& status = Watch("signs/shop12/front/status");
    StartAgent({"--topic", "signs/shop12/front", "--edition", "S", "--speed", "3", "--port",
                sign.Path()});

    ASSERT_TRUE(sign.WaitForUploads(1)) << AgentLog();
    // Edition S: both counts and the speed, then the characters.
    ExpectUpload(sign.Uploads()[0], ExpectedStream({"20", "0", "3"}, kGreeting1251), kGreeting);

    const std::string sha = Sha256Hex(kGreeting);
    const auto ok = WaitForStatus(status, "ok", sha);
    ASSERT_TRUE(ok) << Describe(status.Lines()) << AgentLog();
    const std::vector<std::string> lines = status.Lines();
    EXPECT_EQ(JsonField(lines[*ok], "frames"), "512");
    EXPECT_EQ(JsonField(lines[*ok], "message"), "");
    // online, then uploading, then ok, each stamped.
    ASSERT_GE(*ok, 2u) << Describe(lines);
    EXPECT_TRUE(IsStatus(lines[0], "online")) << Describe(lines);
    EXPECT_TRUE(IsStatus(lines[*ok - 1], "uploading", sha)) << Describe(lines);
    for (const std::string& line : lines) {
        EXPECT_EQ(JsonField(line, "at").value_or("").size(), 24u) << line;
    }
}

TEST_F(AgentProgram, ATextThatComesDuringAnUploadGoesNextAndOlderWaitingOnesAreSkipped) {
    const VirtualSign& sign = Sign();
    const Subscription& status = Watch("signs/a/status");
    StartAgent({"--topic", "signs/a", "--port", sign.Path()});
    ASSERT_TRUE(WaitForStatus(status, "online")) << AgentLog();

    const std::string first = Letters(30, 'A');
    const std::string skipped = Letters(40, 'K');
    const std::string last = Letters(50, 'T');
    Publish(Broker(), "signs/a/text", first, false);
    ASSERT_TRUE(sign.WaitForFrames(5)) << AgentLog();
    Publish(Broker(), "signs/a/text", skipped, false);
    Publish(Broker(), "signs/a/text", last, true);

    ASSERT_TRUE(sign.WaitForUploads(2)) << AgentLog();
    const std::vector<ReceivedUpload> uploads = sign.Uploads();
    ExpectUpload(uploads[0], ExpectedStream(DigitHeader(30), first), first);
    ExpectUpload(uploads[1], ExpectedStream(DigitHeader(50), last), last);

    const auto uploading = WaitForStatus(status, "uploading", Sha256Hex(last));
    ASSERT_TRUE(uploading) << Describe(status.Lines());
    const std::string message =
        JsonField(status.Lines()[*uploading], "message").value_or("");
    EXPECT_EQ(message, "skipped 1 older text that came during the last upload: " +
                           Sha256Hex(skipped));
    ASSERT_TRUE(WaitForStatus(status, "ok", Sha256Hex(last))) << Describe(status.Lines());
    for (const std::string& line : status.Lines()) {
        EXPECT_FALSE(IsStatus(line, "uploading", Sha256Hex(skipped))) << line;
    }
}

// --- The broker and the agent going away --------------------------------------------------------

TEST_F(AgentProgram, AnUploadFinishesWhileTheBrokerRestartsAndTheAgentReconnects) {
    const VirtualSign& sign = Sign();
    Publish(Broker(), "signs/b/text", kGreeting, true);
    StartAgent({"--topic", "signs/b", "--port", sign.Path()});
    ASSERT_TRUE(sign.WaitForFrames(30)) << AgentLog();

    Broker().Stop();
    ASSERT_TRUE(WaitUntil([&] { return AgentLog().find("lost the connection") != std::string::npos; },
                          kGiveUp))
        << AgentLog();
    Broker().Start();
    ASSERT_TRUE(WaitUntil(
        [&] { return AgentLog().find("connected again") != std::string::npos; }, kGiveUp))
        << AgentLog();

    // The upload went on whatever the broker did; the retained text comes again with the new
    // subscription and goes to the sign again.
    ASSERT_TRUE(sign.WaitForUploads(2)) << AgentLog();
    const std::string expected = ExpectedStream(DigitHeader(20), kGreeting1251);
    for (const ReceivedUpload& upload : sign.Uploads()) {
        ExpectUpload(upload, expected, kGreeting);
    }
    // The retained status, as a newcomer reads it, is the last upload's.
    const Subscription& status = Watch("signs/b/status");
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<std::string> lines = status.Lines();
            return !lines.empty() && IsStatus(lines.back(), "ok", Sha256Hex(kGreeting));
        },
        kGiveUp))
        << Describe(status.Lines()) << AgentLog();
}

TEST_F(AgentProgram, AKilledAgentIsOfflineThroughItsLastWill) {
    const VirtualSign& sign = Sign();
    const Subscription& status = Watch("signs/c/status");
    ChildProcess& agent = StartAgent({"--topic", "signs/c", "--port", sign.Path()});
    const auto online = WaitForStatus(status, "online");
    ASSERT_TRUE(online) << AgentLog();

    ::kill(agent.Pid(), SIGKILL);
    const auto offline = WaitForStatus(status, "offline", "", *online);
    ASSERT_TRUE(offline) << Describe(status.Lines());
    EXPECT_EQ(JsonField(status.Lines()[*offline], "message"), "the agent lost its connection");
}

TEST_F(AgentProgram, AStoppedAgentClosesThePortSaysOfflineAndUploadsAgainWhenRestarted) {
    const VirtualSign& sign = Sign();
    Publish(Broker(), "signs/d/text", kGreeting, true);
    const Subscription& status = Watch("signs/d/status");
    ChildProcess& first = StartAgent({"--topic", "signs/d", "--port", sign.Path()});
    ASSERT_TRUE(sign.WaitForFrames(20)) << AgentLog();

    ::kill(first.Pid(), SIGTERM);
    EXPECT_EQ(first.Wait(kGiveUp), 0) << AgentLog();
    const auto offline = WaitForStatus(status, "offline");
    ASSERT_TRUE(offline) << Describe(status.Lines());
    EXPECT_EQ(JsonField(status.Lines()[*offline], "message"), "the agent was stopped");
    // The sign saw the upload end early.
    ASSERT_TRUE(sign.WaitForUploads(1));
    EXPECT_LT(sign.Uploads()[0].frameCount, 513);

    StartAgent({"--topic", "signs/d", "--port", sign.Path()});
    ASSERT_TRUE(sign.WaitForUploads(2)) << AgentLog(1);
    ExpectUpload(sign.Uploads()[1], ExpectedStream(DigitHeader(20), kGreeting1251), kGreeting);
    EXPECT_TRUE(WaitForStatus(status, "ok", Sha256Hex(kGreeting), *offline))
        << Describe(status.Lines());
}

// --- Payloads that are no text -------------------------------------------------------------------

TEST_F(AgentProgram, PayloadsThatAreNoTextAreRefusedAndTheAgentGoesOn) {
    struct Refused {
        const char* name;
        std::string payload;
        std::string message;
    };
    const std::vector<Refused> refused = {
        {"empty", "", "refused, nothing sent: the text is empty"},
        {"16 KiB + 1", std::string(16 * 1024 + 1, 'a'),
         "refused, nothing sent: the text has 16385 bytes, more than the 16384 taken"},
        {"invalid UTF-8", "ab\xFF" "cd",
         "refused, nothing sent: the text is not UTF-8: byte 3 (0xFF) starts no character"},
        {"binary", std::string("ab\0cd", 5),
         "refused, nothing sent: the text is binary data: byte 3 is the control character "
         "0x00"},
    };
    const VirtualSign& sign = Sign();
    const Subscription& status = Watch("signs/e/status");
    StartAgent({"--topic", "signs/e", "--port", sign.Path()});
    ASSERT_TRUE(WaitForStatus(status, "online")) << AgentLog();

    std::size_t from = 0;
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        Publish(Broker(), "signs/e/text", c.payload, false);
        const auto error = WaitForStatus(status, "error", Sha256Hex(c.payload), from);
        ASSERT_TRUE(error) << Describe(status.Lines());
        EXPECT_EQ(JsonField(status.Lines()[*error], "message"), c.message);
        EXPECT_EQ(JsonField(status.Lines()[*error], "frames"), "null");
        from = *error + 1;
    }
    EXPECT_EQ(sign.Frames(), 0u);

    // The longest text taken: its first 509 characters go to the sign, the header announces it
    // whole, and the status says what the sign does not show.
    const std::string longest = Letters(16 * 1024);
    Publish(Broker(), "signs/e/text", longest, false);
    ASSERT_TRUE(sign.WaitForUploads(1)) << AgentLog();
    ExpectUpload(sign.Uploads()[0], ExpectedStream({"0", "163", "8", "4"}, longest),
                 longest.substr(0, 509));
    const auto ok = WaitForStatus(status, "ok", Sha256Hex(longest), from);
    ASSERT_TRUE(ok) << Describe(status.Lines());
    EXPECT_EQ(JsonField(status.Lines()[*ok], "message"),
              "the text has 16384 characters; the sign shows the first 509 and not the last "
              "15875");
}

// --- A port that fails ----------------------------------------------------------------------------

TEST_F(AgentProgram, APortThatFailsIsAnErrorWithItsMessageAndTheTextIsTriedAgain) {
    // The agent's port is a link that the test points at a sign, or at nothing.
    const fs::path port = dir_ / "sign-link";
    const Subscription& status = Watch("signs/f/status");
    StartAgent({"--topic", "signs/f", "--port", port.string()});
    Publish(Broker(), "signs/f/text", kGreeting, true);
    const std::string sha = Sha256Hex(kGreeting);

    auto error = WaitForStatus(status, "error", sha);
    ASSERT_TRUE(error) << Describe(status.Lines()) << AgentLog();
    EXPECT_EQ(JsonField(status.Lines()[*error], "message"),
              "Specified device not found (" + port.string() + ").");

    // The sign comes; the next try uploads. Then it goes away in the middle of an upload.
    VirtualSign& lost = Sign();
    fs::create_symlink(lost.Path(), port);
    ASSERT_TRUE(lost.WaitForFrames(20)) << AgentLog();
    fs::remove(port);
    lost.Kill();
    error = WaitForStatus(status, "error", sha, *error + 1);
    ASSERT_TRUE(error) << Describe(status.Lines()) << AgentLog();
    const std::string message = JsonField(status.Lines()[*error], "message").value_or("");
    EXPECT_EQ(message.rfind("Device failed: " + port.string() + " (Error ", 0), 0u) << message;

    // Another sign on the same link gets the whole text at a later try.
    const VirtualSign& next = Sign();
    fs::create_symlink(next.Path(), port);
    ASSERT_TRUE(next.WaitForUploads(1)) << AgentLog();
    ExpectUpload(next.Uploads()[0], ExpectedStream(DigitHeader(20), kGreeting1251), kGreeting);
    EXPECT_TRUE(WaitForStatus(status, "ok", sha, *error)) << Describe(status.Lines());
}

// --- Who may connect ------------------------------------------------------------------------------

struct CredentialsCase {
    const char* name;
    std::string file;  // the credentials file's text
    mode_t mode;
    bool asAPlainUser;  // the file root's, the agent nobody's: it cannot read the file
    int exitStatus;     // -1: runs and reports online
    std::string message;  // in the agent's messages
};

void PrintTo(const CredentialsCase& c, std::ostream* out) {
    *out << c.name;
}

class AgentCredentials : public AgentProgram,
                         public testing::WithParamInterface<CredentialsCase> {};

TEST_P(AgentCredentials, TheBrokerLetsInOnlyTheRightUserFromAFileOnlyItsOwnerReads) {
    const CredentialsCase& c = GetParam();
    Broker({.tls = false, .user = "shop12", .password = "s3cret pass"});
    const fs::path file = dir_ / "credentials";
    std::ofstream(file) << c.file;
    ::chmod(file.c_str(), c.mode);
    if (c.asAPlainUser) {
        ::chmod(dir_.c_str(), 0755);
    }
    const Subscription& status = Watch("signs/g/status");
    ChildProcess& agent = StartAgent({"--topic", "signs/g", "--port", "/nonexistent/sign",
                                      "--credentials", file.string()},
                                     c.asAPlainUser);
    if (c.exitStatus < 0) {
        EXPECT_TRUE(WaitForStatus(status, "online")) << AgentLog();
        return;
    }
    EXPECT_EQ(agent.Wait(kGiveUp), c.exitStatus) << AgentLog();
    EXPECT_NE(AgentLog().find(c.message), std::string::npos) << AgentLog();
    EXPECT_EQ(AgentLog().find("s3cret"), std::string::npos) << AgentLog();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, AgentCredentials,
    testing::Values(
        CredentialsCase{"Right", "# the shop's sign\nuser=shop12\npassword=s3cret pass\n", 0600,
                        false, -1, ""},
        CredentialsCase{"WrongPassword", "user=shop12\npassword=guessed\n", 0600, false, 3,
                        "refused the connection: Connection Refused: not authorised."},
        CredentialsCase{"ReadableByOthers", "user=shop12\npassword=s3cret pass\n", 0644, false,
                        2, "is open to other users (mode 0644); let its owner alone read it"},
        CredentialsCase{"Unreadable", "user=shop12\npassword=s3cret pass\n", 0600, true, 2,
                        "cannot read the credentials file"}),
    [](const testing::TestParamInfo<CredentialsCase>& row) { return std::string(row.param.name); });
// clang-format on

TEST_F(AgentProgram, TlsWithTheSitesCertificateAuthority) {
    Broker({.tls = true, .user = "", .password = ""});
    const VirtualSign& sign = Sign();
    Publish(Broker(), "signs/h/text", kGreeting, true);
    const Subscription& status = Watch("signs/h/status");
    StartAgent({"--topic", "signs/h", "--port", sign.Path(), "--cafile", Broker().CaFile()});
    // Without the site's authority the broker's certificate is not trusted.
    StartAgent({"--topic", "signs/h2", "--port", "/nonexistent/sign"});

    ASSERT_TRUE(sign.WaitForUploads(1)) << AgentLog();
    ExpectUpload(sign.Uploads()[0], ExpectedStream(DigitHeader(20), kGreeting1251), kGreeting);
    EXPECT_TRUE(WaitForStatus(status, "ok", Sha256Hex(kGreeting))) << Describe(status.Lines());

    EXPECT_TRUE(WaitUntil(
        [&] { return AgentLog(1).find("certificate verify failed") != std::string::npos; },
        kGiveUp))
        << AgentLog(1);
    EXPECT_EQ(AgentLog(1).find("connected"), std::string::npos) << AgentLog(1);
}

// --- Many signs -----------------------------------------------------------------------------------

TEST_F(AgentProgram, TwentyAgentsOnOneBrokerEachGetTheirOwnText) {
    constexpr int kSigns = 20;
    std::vector<const Subscription*> statuses;
    for (int i = 0; i < kSigns; ++i) {
        const std::string topic = "signs/site/" + std::to_string(i);
        statuses.push_back(&Watch(topic + "/status"));
        StartAgent({"--topic", topic, "--port", Sign().Path()});
    }
    for (int i = 0; i < kSigns; ++i) {
        ASSERT_TRUE(WaitForStatus(*statuses[i], "online")) << AgentLog(i);
    }
    std::vector<std::string> texts;
    for (int i = 0; i < kSigns; ++i) {
        texts.push_back("Sign " + std::to_string(i) + ": " +
                        Letters(static_cast<std::size_t>(20 + i), static_cast<char>('A' + i)));
        Publish(Broker(), "signs/site/" + std::to_string(i) + "/text", texts.back(), true);
    }
    for (int i = 0; i < kSigns; ++i) {
        SCOPED_TRACE("sign " + std::to_string(i));
        ASSERT_TRUE(signs_[i]->WaitForUploads(1)) << AgentLog(i);
        const std::vector<ReceivedUpload> uploads = signs_[i]->Uploads();
        ASSERT_EQ(uploads.size(), 1u);
        ExpectUpload(uploads[0], ExpectedStream(DigitHeader(texts[i].size()), texts[i]),
                     texts[i]);
    }
}

}  // namespace
