/*
 * Runs a mosquitto broker on a loopback port, and the clients that publish and subscribe, as child
 * processes. The TestBroker constructor first makes the certificates and passwords, then writes
 * the configuration and starts the broker, with a new port for each attempt; Stop and Start later
 * keep the port and the files. Publish runs a client to its end, while a Subscription keeps one
 * running whose output file Lines and WaitFor read. WaitUntil does the polling for both the
 * broker's start and the awaited lines.
 */
#include "TestBroker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kPoll = 20ms;
constexpr auto kStartGiveUp = 60s;
constexpr auto kClientGiveUp = 60s;
constexpr int kPortAttempts = 5;

// A port that nobody listens on now: the system's choice for a socket bound to port 0.
int FreePort() {
    // The port is free again once the probe closes, so another process can take it before the
    // broker does. The constructor therefore makes several attempts, each with a new port.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname overwrites the port 0 in address with the one the system chose.
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (probe >= 0) {
            ::close(probe);
        }
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    ::close(probe);
    return ntohs(address.sin_port);
}

// A successful connect shows that some process listens on the port, not which one; StartOnce
// therefore also checks that the broker still runs.
bool Listening(int port) {
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected =
        client >= 0 && ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (client >= 0) {
        ::close(client);
    }
    return connected;
}

void Run(const std::vector<std::string>& command, const fs::path& log) {
    // Appending lets several commands share one log, as the three openssl calls do, and keeps
    // standard output and error from overwriting each other.
    const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ChildProcess child(command, {.input = "/dev/null", .outputFd = output, .errorFd = output,
                                 .environment = {}});
    const int ending = child.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(
        kClientGiveUp));
    ::close(output);
    // Everything but exit status 0 throws, a timeout (-1) and a signal (1000 and up) included,
    // with the log's text in the message.
    if (ending != 0) {
        throw std::runtime_error(command[0] + ": " + ChildProcess::Describe(ending) + ": " +
                                 FileText(log));
    }
}

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
void MakeCertificates(const fs::path& folder) {
    const std::string dir = folder.string() + "/";
    const fs::path log = folder / "openssl.log";
    const std::string openssl = OPENSSL_BINARY;
    // The authority must exist before it can sign the server's request. -nodes leaves the keys
    // without a passphrase, so neither openssl nor the broker stops to ask for one.
    Run({openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
         "-subj", "/CN=Quillon test CA", "-keyout", dir + "ca.key", "-out", dir + "ca.pem"},
        log);
    Run({openssl, "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
         "-keyout", dir + "server.key", "-out", dir + "server.csr"},
        log);
    // The temporary stream closes at the end of this statement, so the text is on file before
    // openssl reads it. Clients compare the address they connect to with this alternative name.
    std::ofstream(folder / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
    Run({openssl, "x509", "-req", "-in", dir + "server.csr", "-CA", dir + "ca.pem", "-CAkey",
         dir + "ca.key", "-CAcreateserial", "-days", "2", "-extfile", dir + "server.ext",
         "-out", dir + "server.pem"},
        log);
}

}  // namespace

// A file that is missing or empty gives an empty string, so a message can be built from a log that
// was never written.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds giveUp) {
    const auto end = std::chrono::steady_clock::now() + giveUp;
    // The condition is tried before the clock is read, so it runs at least once even when giveUp
    // is 0.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

TestBroker::TestBroker(fs::path folder, BrokerSetup setup)
    : folder_(std::move(folder)), setup_(std::move(setup)) {
    fs::create_directories(folder_);
    // The configuration names the certificate and password files and the broker reads them as it
    // starts, so they come first. They do not depend on the port, so another attempt rewrites only
    // the configuration.
    if (setup_.tls) {
        MakeCertificates(folder_);
    }
    if (!setup_.user.empty()) {
        Run({MOSQUITTO_PASSWD_BINARY, "-b", "-c", (folder_ / "passwords").string(), setup_.user,
             setup_.password},
            folder_ / "passwd.log");
    }
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        port_ = FreePort();
        WriteConfiguration();
        if (StartOnce()) {
            return;
        }
    }
    throw std::runtime_error("mosquitto did not start: " + FileText(folder_ / "broker.log"));
}

TestBroker::~TestBroker() = default;  // the process is killed with its ChildProcess

std::string TestBroker::Url() const {
    return std::string(setup_.tls ? "mqtts" : "mqtt") + "://127.0.0.1:" + std::to_string(port_);
}

std::string TestBroker::CaFile() const {
    return (folder_ / "ca.pem").string();
}

// Opening the file empties it, so no line of an earlier port remains. It is closed when config
// goes out of scope, before the broker is started.
void TestBroker::WriteConfiguration() const {
    std::ofstream config(folder_ / "mosquitto.conf");
    config << "listener " << port_ << " 127.0.0.1\n";
    if (setup_.user.empty()) {
        config << "allow_anonymous true\n";
    } else {
        config << "allow_anonymous false\n"
               << "password_file " << (folder_ / "passwords").string() << "\n";
    }
    if (setup_.tls) {
        config << "cafile " << CaFile() << "\n"
               << "certfile " << (folder_ / "server.pem").string() << "\n"
               << "keyfile " << (folder_ / "server.key").string() << "\n";
    }
    // Lets retained messages outlast a Stop followed by a Start, which reads the same folder
    // again.
    config << "persistence true\n"
           << "persistence_location " << folder_.string() << "/\n";
    // Run as root, the broker would change to the user mosquitto, who may not read the folder.
    if (::geteuid() == 0) {
        config << "user root\n";
    }
}

bool TestBroker::StartOnce() {
    const int log = ::open((folder_ / "broker.log").c_str(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The new process starts before the assignment destroys the old ChildProcess, so a running
    // broker must be stopped first or it would still hold the port.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{MOSQUITTO_BINARY, "-c", (folder_ / "mosquitto.conf").string()},
        ChildProcess::Setup{.input = "/dev/null", .outputFd = log, .errorFd = log,
                            .environment = {}});
    ::close(log);
    bool ended = false;
    const bool up = WaitUntil(
        [&] {
            // Asked before the connection attempt: if another process took the port, the broker
            // ends, yet a connection would succeed.
            ended = process_->Ending() != ChildProcess::kRunning;
            return ended || Listening(port_);
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(kStartGiveUp));
    // The wait also stops with true when the broker has ended, so up alone does not mean that it
    // runs.
    return up && !ended;
}

// SIGTERM lets the broker save its messages before it ends; Wait kills it if that takes longer
// than the limit.
void TestBroker::Stop() {
    ::kill(process_->Pid(), SIGTERM);
    process_->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(kStartGiveUp));
}

void TestBroker::Start() {
    if (!StartOnce()) {
        throw std::runtime_error("mosquitto did not start again: " +
                                 FileText(folder_ / "broker.log"));
    }
}

std::vector<std::string> TestBroker::ClientArguments() const {
    std::vector<std::string> arguments{"-h", "127.0.0.1", "-p", std::to_string(port_)};
    if (setup_.tls) {
        arguments.insert(arguments.end(), {"--cafile", CaFile()});
    }
    if (!setup_.user.empty()) {
        arguments.insert(arguments.end(), {"-u", setup_.user, "-P", setup_.password});
    }
    return arguments;
}

void Publish(const TestBroker& broker, const std::string& topic, const std::string& payload,
             bool retain) {
    static int published = 0;
    std::vector<std::string> command{MOSQUITTO_PUB_BINARY};
    const std::vector<std::string> to = broker.ClientArguments();
    command.insert(command.end(), to.begin(), to.end());
    // With QoS 1 the client waits for the broker's acknowledgement before it exits, so the broker
    // has the message when Publish returns.
    command.insert(command.end(), {"-q", "1", "-t", topic});
    if (retain) {
        command.push_back("-r");
    }
    char name[64];
    // The process number separates test programs that run side by side, and the counter separates
    // the calls within one: "payload-4711-0", then "payload-4711-1".
    std::snprintf(name, sizeof name, "payload-%d-%d", ::getpid(), published++);
    const fs::path file = fs::temp_directory_path() / name;
    // An empty payload is sent as a null message; together with -r it clears the topic's retained
    // message.
    if (payload.empty()) {
        command.push_back("-n");
    } else {
        std::ofstream(file, std::ios::binary) << payload;
        command.insert(command.end(), {"-f", file.string()});
    }
    const fs::path log = fs::temp_directory_path() / (std::string(name) + ".log");
    try {
        Run(command, log);
    } catch (...) {
        // The exception already carries the log's text, so the log can go. Removing a payload file
        // that was never made does no harm: remove just returns false.
        fs::remove(file);
        fs::remove(log);
        throw;
    }
    fs::remove(file);
    fs::remove(log);
}

// Returns once the client process has started, which is before the broker has confirmed the
// subscription.
Subscription::Subscription(const TestBroker& broker, const std::string& topic, fs::path file)
    : file_(std::move(file)) {
    std::vector<std::string> command{MOSQUITTO_SUB_BINARY};
    const std::vector<std::string> to = broker.ClientArguments();
    command.insert(command.end(), to.begin(), to.end());
    command.insert(command.end(), {"-q", "1", "-t", topic});
    // Truncated, so lines of an earlier subscription to the same file do not count. Standard error
    // goes to /dev/null, which leaves only the client's standard output in the file.
    const int output = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    process_ = std::make_unique<ChildProcess>(
        command, ChildProcess::Setup{.input = "/dev/null", .outputFd = output, .errorFd = -1,
                                     .environment = {}});
    ::close(output);
}

std::vector<std::string> Subscription::Lines() const {
    // Whole lines only: the last one may still be on its way.
    std::vector<std::string> lines;
    const std::string text = FileText(file_);
    // "a\n\nb" gives "a" and an empty line; "b" is left out until its line break arrives.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Gives the index within Lines() of the first match at or after from, or nothing when the time
// runs out. The file only grows, so an index stays valid, and passing the last result plus 1 finds
// the next match.
std::optional<std::size_t> Subscription::WaitFor(
    const std::function<bool(const std::string&)>& condition, std::chrono::seconds giveUp,
    std::size_t from) const {
    std::optional<std::size_t> found;
    WaitUntil(
        [&] {
            const std::vector<std::string> lines = Lines();
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (condition(lines[i])) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(giveUp));
    return found;
}
