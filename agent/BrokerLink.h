// The agent's connection to the MQTT broker (libmosquitto), kept on a thread of its own: every
// call into the library happens there, so that nothing the network does (a broker that went
// away, a slow link, a reconnect) ever holds up the agent's uploads, and the uploads never hold
// up the connection. It connects with a clean session and a last will (the status "offline"),
// subscribes to the sign's text with QoS 1, publishes the statuses it is given, retained with
// QoS 1, in order, and after each reconnect the latest of them again. When the connection is
// lost it connects again after a wait that doubles from 1 s up to 60 s.
#pragma once

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "AgentCommandLine.h"
#include "Backoff.h"
#include "Credentials.h"

struct mosquitto;
struct mosquitto_message;

namespace agent {

struct BrokerSettings {
    BrokerAddress address;
    std::string clientId;
    std::optional<Credentials> credentials;
    std::string caFile;  // for TLS; empty: the system's certificate authorities
    std::string textTopic;
    std::string statusTopic;
};

class BrokerLink {
public:
    struct Events {
        // A payload on the text topic. Called on the link's thread: take it and return.
        std::function<void(std::string payload)> text;
        // The broker refused the agent for good (user name or password, client id, the
        // subscription): the message says so. The link has given up by then.
        std::function<void(const std::string& message)> refused;
        // The last will for the connection about to be made: the status "offline".
        std::function<std::string()> will;
        // One line for the log: connected, lost, the library's errors.
        std::function<void(const std::string& line)> log;
    };

    // Throws Exception when the library refuses the settings (a CA file it cannot read).
    BrokerLink(BrokerSettings settings, Events events);
    // Ends the thread at once, with or without the broker.
    ~BrokerLink();
    BrokerLink(const BrokerLink&) = delete;
    BrokerLink& operator=(const BrokerLink&) = delete;

    // Starts the thread, which connects.
    void Start();

    // Publishes the status (retained, QoS 1) as soon as the broker is there; returns at once.
    void Publish(std::string status);

    // Publishes the last status, waits until the broker has acknowledged it and disconnects,
    // so that the will is not sent. Gives up at the deadline. True when the broker took the
    // status; false when it did not (also when the broker was not there: its will then says
    // "offline" already). The thread has ended when it returns true.
    bool Finish(std::string status, std::chrono::steady_clock::time_point giveUp);

private:
    static void OnConnect(mosquitto* client, void* self, int code);
    static void OnSubscribe(mosquitto* client, void* self, int mid, int count, const int* granted);
    static void OnMessage(mosquitto* client, void* self, const mosquitto_message* message);
    static void OnPublish(mosquitto* client, void* self, int mid);
    static void OnLog(mosquitto* client, void* self, int level, const char* text);

    void Run();
    bool Connect();         // one attempt; false when it failed at once
    void WaitForWake(std::chrono::steady_clock::duration most);
    void Serve(int socket);  // one round of the connection: read, write, keep alive
    void SendStatuses();
    void Wake();
    void GiveUp(const std::string& message);
    std::string Where() const;

    BrokerSettings settings_;
    Events events_;
    mosquitto* client_ = nullptr;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;

    // Only on the link's thread.
    Backoff reconnect_;
    bool connected_ = false;  // the broker has accepted the connection (CONNACK)
    bool everConnected_ = false;
    bool refused_ = false;
    bool republish_ = false;
    std::optional<int> finalMid_;
    bool disconnecting_ = false;

    std::mutex mutex_;
    std::condition_variable ended_;
    bool quit_ = false;
    bool finishing_ = false;
    bool finalAcknowledged_ = false;
    bool threadEnded_ = false;
    std::string latest_;              // the status to publish again after a reconnect
    std::deque<std::string> outbox_;  // statuses given while connected, not yet handed over
    std::string final_;
};

}  // namespace agent
