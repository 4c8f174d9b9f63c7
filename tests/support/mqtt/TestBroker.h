// A real MQTT broker (Debian's mosquitto) for a test or a benchmark: started on a free port of
// 127.0.0.1 with a configuration of its own in the caller's folder, which also holds everything
// it keeps (the retained messages survive a Stop and Start); and Mosquitto's own clients as the
// publishing and observing side. POSIX only.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

struct BrokerSetup {
    // A TLS listener whose certificate a certificate authority made for the test has signed,
    // for 127.0.0.1 (made with openssl in the folder).
    bool tls = false;
    // When not empty: anonymous clients are refused, this user with this password is let in.
    std::string user;
    std::string password;
};

class TestBroker {
public:
    // Starts the broker and waits until it takes connections; throws std::runtime_error with
    // the broker's own messages when it cannot.
    explicit TestBroker(std::filesystem::path folder, BrokerSetup setup = {});
    ~TestBroker();
    TestBroker(const TestBroker&) = delete;
    TestBroker& operator=(const TestBroker&) = delete;

    int Port() const { return port_; }
    // mqtt://127.0.0.1:<port>, or mqtts:// for TLS.
    std::string Url() const;
    // The test's certificate authority, for TLS.
    std::string CaFile() const;

    // Stops the broker as a service manager would (SIGTERM) and waits for its end.
    void Stop();
    // Starts it again on the same port.
    void Start();

    // The arguments that lead mosquitto_pub and mosquitto_sub to this broker (host, port, and
    // the CA file and the user where the broker wants them).
    std::vector<std::string> ClientArguments() const;

private:
    void WriteConfiguration() const;
    bool StartOnce();  // false when the port was taken meanwhile

    std::filesystem::path folder_;
    BrokerSetup setup_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

// Publishes the payload (any bytes; empty as a zero-length message) with QoS 1 through
// mosquitto_pub and waits for it; throws std::runtime_error when mosquitto_pub fails.
void Publish(const TestBroker& broker, const std::string& topic, const std::string& payload,
             bool retain);

// mosquitto_sub on a topic, each message a line of the file, until it goes.
class Subscription {
public:
    Subscription(const TestBroker& broker, const std::string& topic,
                 std::filesystem::path file);
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    std::vector<std::string> Lines() const;
    // Waits until a line from the index `from` on satisfies the condition, at most giveUp; its
    // index, or nothing.
    std::optional<std::size_t> WaitFor(const std::function<bool(const std::string&)>& condition,
                                       std::chrono::seconds giveUp, std::size_t from = 0) const;

private:
    std::filesystem::path file_;
    std::unique_ptr<ChildProcess> process_;
};

// Waits until the condition holds, polling; false when it did not within giveUp.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds giveUp);

// The bytes of a file ("" when there is none).
std::string FileText(const std::filesystem::path& path);
