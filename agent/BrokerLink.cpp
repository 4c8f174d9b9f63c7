/*
 * Keeps one thread that polls the broker's socket together with a pipe and drives libmosquitto by
 * hand. Callers leave their statuses under mutex_ and write a byte to the pipe; the thread then
 * collects them in SendStatuses. Run connects, waits and connects again, while Serve does one
 * round on an open socket. The callbacks run inside the library's calls and mostly set flags that
 * the following steps read. The last status goes from Finish to SendStatuses, its acknowledgement
 * comes back through OnPublish, and the thread then disconnects and ends, which wakes Finish.
 */
#include "BrokerLink.h"

#include <fcntl.h>
#include <mosquitto.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "Backoff.h"
#include "SysUtils.h"

namespace agent {

namespace {

using namespace std::chrono_literals;

constexpr int kKeepAliveSeconds = 30;
constexpr int kQos = 1;
// The longest a round of the connection waits: the keep-alive is looked after between rounds.
constexpr int kRoundMilliseconds = 1000;
constexpr auto kFirstReconnect = 1s;
constexpr auto kLongestReconnect = 60s;
// Debian's certificate authorities, for mqtts:// without --cafile.
const char* const kSystemCaPath = "/etc/ssl/certs";
// Statuses kept for the broker while it is away (a text retried every minute meanwhile).
constexpr std::size_t kOutboxLimit = 64;
// SUBACK's code for a refused subscription.
constexpr int kSubscriptionRefused = 0x80;

// What a failed call of the library means, in words; errno is read at once for its own errors.
std::string ErrorText(int code) {
    if (code == MOSQ_ERR_ERRNO) {
        return std::strerror(errno);
    }
    return mosquitto_strerror(code);
}

// The pointer is the this that the constructor gave to mosquitto_new; the library passes it back
// to each callback.
BrokerLink& Self(void* self) {
    return *static_cast<BrokerLink*>(self);
}

// Shared by all links of the process, so the library is initialised once however many are made.
std::once_flag libraryStarted;

}  // namespace

BrokerLink::BrokerLink(BrokerSettings settings, Events events)
    : settings_(std::move(settings)),
      events_(std::move(events)),
      reconnect_(kFirstReconnect, kLongestReconnect) {
    std::call_once(libraryStarted, [] { mosquitto_lib_init(); });
    int ends[2];
    // Both ends must be non-blocking: Wake may not hang on a full pipe, and the loops that drain
    // the pipe end only because read fails when it is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw Exception(std::string("Cannot create a pipe (") + std::strerror(errno) + ")");
    }
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    // A clean session: the broker keeps nothing of the agent's but the retained messages.
    client_ = mosquitto_new(settings_.clientId.c_str(), true, this);
    if (client_ == nullptr) {
        throw Exception("Cannot set up the MQTT client (" + std::string(std::strerror(errno)) +
                        ")");
    }
    mosquitto_connect_callback_set(client_, &BrokerLink::OnConnect);
    mosquitto_subscribe_callback_set(client_, &BrokerLink::OnSubscribe);
    mosquitto_message_callback_set(client_, &BrokerLink::OnMessage);
    mosquitto_publish_callback_set(client_, &BrokerLink::OnPublish);
    mosquitto_log_callback_set(client_, &BrokerLink::OnLog);
    if (settings_.credentials) {
        const int code = mosquitto_username_pw_set(client_, settings_.credentials->user.c_str(),
                                                   settings_.credentials->password.c_str());
        if (code != MOSQ_ERR_SUCCESS) {
            throw Exception("the user name is refused by the MQTT client: " + ErrorText(code));
        }
    }
    if (settings_.address.tls) {
        // Either the file or the directory is passed and the other is null, so a CA file of one's
        // own replaces the system's authorities and does not add to them.
        const bool own = !settings_.caFile.empty();
        const int code = mosquitto_tls_set(client_, own ? settings_.caFile.c_str() : nullptr,
                                           own ? nullptr : kSystemCaPath, nullptr, nullptr,
                                           nullptr);
        if (code != MOSQ_ERR_SUCCESS) {
            throw Exception(own ? "cannot read the certificate authorities in " +
                                      settings_.caFile + ": " + ErrorText(code)
                                : "cannot use the system's certificate authorities in " +
                                      std::string(kSystemCaPath) + ": " + ErrorText(code));
        }
    }
}

BrokerLink::~BrokerLink() {
    {
        // The flag is set before the wake-up, so the woken thread finds it. The join must come
        // before the client and the pipe are released, since the thread uses both until its end;
        // without Start there is no thread to join.
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    Wake();
    if (thread_.joinable()) {
        thread_.join();
    }
    mosquitto_destroy(client_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void BrokerLink::Start() {
    thread_ = std::thread(&BrokerLink::Run, this);
}

// May be called before Start or while the broker is away: the status just waits. With 64 waiting,
// the 65th pushes out the oldest. latest_ is kept apart from the outbox because it is needed again
// after a reconnect, when the outbox may long be empty.
void BrokerLink::Publish(std::string status) {
    {
        const std::lock_guard lock(mutex_);
        // While the broker is away the outbox only grows; the latest is what counts then.
        if (outbox_.size() >= kOutboxLimit) {
            outbox_.pop_front();
        }
        outbox_.push_back(status);
        latest_ = std::move(status);
    }
    Wake();
}

// Hands over the last status and sleeps until Run has ended or the deadline is reached. On a false
// return the thread may still be running; the destructor ends it then. The lock is let go around
// Wake so that the woken thread can take it.
bool BrokerLink::Finish(std::string status, std::chrono::steady_clock::time_point giveUp) {
    std::unique_lock lock(mutex_);
    finishing_ = true;
    final_ = std::move(status);
    lock.unlock();
    Wake();
    lock.lock();
    ended_.wait_until(lock, giveUp, [&] { return threadEnded_; });
    // Both are needed: the thread also ends after a refusal or a lost connection, without an
    // acknowledgement, and after an acknowledgement the disconnect is still to come.
    return threadEnded_ && finalAcknowledged_;
}

// Callers change the shared state first and wake afterwards; the other way round the thread could
// look too early and sleep on.
void BrokerLink::Wake() {
    const char byte = 1;
    // A full pipe holds a wake-up already.
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
}

std::string BrokerLink::Where() const {
    const BrokerAddress& address = settings_.address;
    const bool v6 = address.host.find(':') != std::string::npos;
    return std::string(address.tls ? "mqtts://" : "mqtt://") + (v6 ? "[" : "") + address.host +
           (v6 ? "]" : "") + ":" + std::to_string(address.port);
}

// Runs in a callback on the link's thread, so it only sets the flag; Run sees it at its next pass
// and leaves.
void BrokerLink::GiveUp(const std::string& message) {
    refused_ = true;
    events_.refused(message);
}

void BrokerLink::WaitForWake(std::chrono::steady_clock::duration most) {
    // Rounded up, because 0.4 ms cut to 0 would make poll return at once and Run spin until the
    // time has come. The lower bound of 0 matters as well: a negative timeout would make poll wait
    // without end.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(most).count();
    pollfd wake{wakeRead_, POLLIN, 0};
    (void)::poll(&wake, 1, static_cast<int>(std::max<long long>(0, milliseconds)));
    char drained[64];
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
}

bool BrokerLink::Connect() {
    // The will travels in the CONNECT packet, so it has to be set before the connection is begun,
    // and it is asked for anew at each attempt.
    const std::string will = events_.will();
    mosquitto_will_set(client_, settings_.statusTopic.c_str(), static_cast<int>(will.size()),
                       will.data(), kQos, true);
    // Success means only that the attempt has begun. Whether the broker accepts it shows later in
    // OnConnect, or in Run when the socket is gone.
    const int code = mosquitto_connect_async(client_, settings_.address.host.c_str(),
                                             settings_.address.port, kKeepAliveSeconds);
    if (code != MOSQ_ERR_SUCCESS) {
        const std::string reason = code == MOSQ_ERR_EAI ? "the host name is not known"
                                                        : ErrorText(code);
        events_.log("cannot connect to the broker at " + Where() + ": " + reason);
        return false;
    }
    return true;
}

// Each pass looks at the flags and then does one thing: wait, connect, or serve the open socket.
// socketOpen remembers that an attempt had a socket, so its end is noticed once and costs one
// wait.
void BrokerLink::Run() {
    auto nextTry = std::chrono::steady_clock::now();
    bool socketOpen = false;
    for (;;) {
        bool finishing = false;
        {
            const std::lock_guard lock(mutex_);
            if (quit_) {
                break;
            }
            finishing = finishing_;
        }
        if (refused_) {
            break;
        }
        const int socket = mosquitto_socket(client_);
        if (socket < 0) {
            if (socketOpen) {  // the connection has just ended
                socketOpen = false;
                // connected_ must be false before the next attempt, or SendStatuses would publish
                // before the broker's CONNACK. The old value only chooses the words of the log
                // line.
                const bool wasConnected = std::exchange(connected_, false);
                // While finishing, this is also the regular way out: SendStatuses has disconnected
                // after the acknowledgement and the socket is gone.
                if (finishing || refused_) {
                    break;
                }
                // Attempts that keep failing wait 1, 2, 4, 8, 16, 32 and then 60 seconds; only an
                // accepted connection, in OnConnect, starts this over.
                const auto wait = reconnect_.Next();
                nextTry = std::chrono::steady_clock::now() + wait;
                events_.log(std::string(wasConnected ? "lost the connection to the broker"
                                                     : "the broker did not take the connection") +
                            "; next try in " +
                            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait)
                                               .count()) +
                            " s");
                continue;
            }
            if (finishing) {
                break;  // nobody to tell: the broker's will says "offline" already
            }
            const auto now = std::chrono::steady_clock::now();
            // A status published meanwhile ends the wait early, but the time is compared again and
            // the rest is waited out, so publishing does not hasten the next attempt.
            if (now < nextTry) {
                WaitForWake(nextTry - now);
                continue;
            }
            if (Connect()) {
                socketOpen = true;
            } else {
                const auto wait = reconnect_.Next();
                nextTry = std::chrono::steady_clock::now() + wait;
                events_.log("next try in " +
                            std::to_string(
                                std::chrono::duration_cast<std::chrono::seconds>(wait).count()) +
                            " s");
            }
            continue;
        }
        Serve(socket);
    }
    // The socket can still be open here after quit_ or a refusal; the finishing path leaves only
    // once it is closed.
    if (mosquitto_socket(client_) >= 0) {
        mosquitto_disconnect(client_);
    }
    {
        // Set under the mutex so that Finish cannot test it, miss the notification and then sleep
        // until its deadline.
        const std::lock_guard lock(mutex_);
        threadEnded_ = true;
    }
    ended_.notify_all();
}

void BrokerLink::Serve(int socket) {
    short events = POLLIN;
    // POLLOUT is asked for only when something waits to be written: an idle socket is nearly
    // always writable, and poll would return at once in every round.
    if (mosquitto_want_write(client_)) {
        events |= POLLOUT;
    }
    pollfd entries[] = {{socket, events, 0}, {wakeRead_, POLLIN, 0}};
    (void)::poll(entries, 2, kRoundMilliseconds);
    char drained[64];
    // Drained before SendStatuses empties the outbox: a byte that arrives after this stays in the
    // pipe and ends the next poll, so no status is left lying until the round times out.
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
    int code = MOSQ_ERR_SUCCESS;
    // Hang-ups and errors go to the read as well, since it is there that the library finds the
    // connection broken and closes the socket.
    if ((entries[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        code = mosquitto_loop_read(client_, 1);
    }
    // Each call into the library may close the socket, so it is asked for again before each
    // further step.
    if (code == MOSQ_ERR_SUCCESS && mosquitto_socket(client_) >= 0 &&
        (entries[0].revents & POLLOUT) != 0) {
        code = mosquitto_loop_write(client_, 1);
    }
    if (code == MOSQ_ERR_SUCCESS && mosquitto_socket(client_) >= 0) {
        code = mosquitto_loop_misc(client_);
    }
    if (code == MOSQ_ERR_SUCCESS && mosquitto_socket(client_) >= 0 && connected_) {
        SendStatuses();
    }
}

// Takes everything out under the lock and publishes after releasing it, so that a caller of
// Publish does not wait for the library. The last status goes out after the others, so it is the
// one that stays retained.
void BrokerLink::SendStatuses() {
    std::deque<std::string> statuses;
    std::optional<std::string> final;
    bool acknowledged = false;
    {
        const std::lock_guard lock(mutex_);
        // Set at each CONNACK, the first included. If A, B and C were given while the broker was
        // away, the outbox is cleared and only C, from latest_, is published; without the clearing
        // C would go out twice.
        if (std::exchange(republish_, false)) {
            // What was given while the broker was away is history: the latest says it all.
            outbox_.clear();
            if (!latest_.empty()) {
                statuses.push_back(latest_);
            }
        }
        statuses.insert(statuses.end(), std::make_move_iterator(outbox_.begin()),
                        std::make_move_iterator(outbox_.end()));
        outbox_.clear();
        // finalMid_ is set once the last status has been handed over, which keeps later rounds
        // from sending it again.
        if (finishing_ && !finalMid_) {
            final = final_;
        }
        acknowledged = finalAcknowledged_;
    }
    for (const std::string& status : statuses) {
        mosquitto_publish(client_, nullptr, settings_.statusTopic.c_str(),
                          static_cast<int>(status.size()), status.data(), kQos, true);
    }
    if (final) {
        int mid = 0;
        // The id is kept only when the library took the message; otherwise finalMid_ stays empty
        // and the next round tries again.
        if (mosquitto_publish(client_, &mid, settings_.statusTopic.c_str(),
                              static_cast<int>(final->size()), final->data(), kQos,
                              true) == MOSQ_ERR_SUCCESS) {
            finalMid_ = mid;
        }
    }
    // Disconnecting in the regular way makes the broker drop the will, so "offline" does not
    // replace the status just acknowledged. The flag keeps it to one call while the socket is
    // still closing.
    if (acknowledged && !disconnecting_) {
        disconnecting_ = true;
        mosquitto_disconnect(client_);
    }
}

void BrokerLink::OnConnect(mosquitto* client, void* self, int code) {
    BrokerLink& link = Self(self);
    if (code != 0) {
        const std::string reason = mosquitto_connack_string(code);
        // 2: client id, 4: user name or password, 5: not authorised. The others may pass.
        if (code == 2 || code == 4 || code == 5) {
            link.GiveUp("the broker at " + link.Where() + " refused the connection: " + reason);
        } else {
            // Not final, for example code 3, server unavailable: Run tries again once the socket
            // is closed, with a longer wait because Reset is not reached.
            link.events_.log("the broker at " + link.Where() + " refused the connection: " +
                             reason);
        }
        return;
    }
    link.events_.log(std::string(link.everConnected_ ? "connected again to " : "connected to ") +
                     "the broker at " + link.Where());
    link.connected_ = true;
    link.everConnected_ = true;
    link.reconnect_.Reset();
    link.finalMid_.reset();
    {
        const std::lock_guard lock(link.mutex_);
        link.republish_ = true;
    }
    // The clean session leaves no subscription at the broker, so each connection has to subscribe
    // anew; the retained text is then delivered again.
    mosquitto_subscribe(client, nullptr, link.settings_.textTopic.c_str(), kQos);
    link.Wake();
}

void BrokerLink::OnSubscribe(mosquitto*, void* self, int, int count, const int* granted) {
    BrokerLink& link = Self(self);
    // The count is tested first because granted[0] exists only from 1 on. One topic is subscribed
    // to, so the first entry is the whole answer.
    if (count < 1 || granted[0] == kSubscriptionRefused || granted[0] > kQos) {
        link.GiveUp("the broker at " + link.Where() + " refused the subscription to " +
                    link.settings_.textTopic);
    }
}

void BrokerLink::OnMessage(mosquitto*, void* self, const mosquitto_message* message) {
    BrokerLink& link = Self(self);
    // The null test has to come first: comparing a std::string with a null pointer is undefined.
    if (message->topic == nullptr || link.settings_.textTopic != message->topic) {
        return;
    }
    const char* bytes = static_cast<const char*>(message->payload);
    // The payload has no closing zero, so its length decides. A payload of 0 bytes, as used to
    // clear a retained message, is passed on as an empty string.
    link.events_.text(std::string(bytes, bytes + message->payloadlen));
}

void BrokerLink::OnPublish(mosquitto*, void* self, int mid) {
    BrokerLink& link = Self(self);
    // With QoS 1 this is called when the broker's PUBACK has arrived. Other statuses are
    // acknowledged here too and are ignored; only the last one's id lets the link disconnect.
    if (link.finalMid_ && *link.finalMid_ == mid) {
        {
            const std::lock_guard lock(link.mutex_);
            link.finalAcknowledged_ = true;
        }
        link.Wake();
    }
}

void BrokerLink::OnLog(mosquitto*, void* self, int level, const char* text) {
    // The level is a bit mask; notices, information and debug lines are dropped.
    if ((level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING)) != 0 && text != nullptr) {
        Self(self).events_.log(text);
    }
}

}  // namespace agent
