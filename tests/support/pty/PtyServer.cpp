// The Linux side of the Windows build's serial tests. The tests run under Wine, which opens
// COM<n> as the path that its registry maps the port to: <ports>/COM<n> for n = 1..32. This
// program runs in the same sandbox, holds the pseudo-terminals and puts each at a free COM<n>
// path for a test that asks for one over a TCP connection on the loopback address; the test
// then reads the sign's side through the same connection.
//
// Usage: pty_server <ports folder> <file to write the TCP port number to>
//
// Requests, one line each, answered by "OK[ <value>]" or "ERR <reason>":
//   PORT <kind>   take a free COM number whose path leads to <kind>: pty (a new
//                 pseudo-terminal), missing (nothing), null (/dev/null), file (a regular file),
//                 folder (a folder); answers the number
//   READ          start reading the pseudo-terminal's master side, stamping every arrival
//   STOP          stop reading
//   WAIT <count>  wait until count bytes have arrived (gives up after 10 s); answers "OK <n>"
//                 followed by n lines "<steady clock nanoseconds> <bytes in hex>"
//   HANGUP        close the master side
//   SETTINGS      the slave side's line settings (LineSettings' wire format)
//   OTHER         set every line setting the component decides to another value
//   EXCLUSIVE     exclusive mode on the slave side
// When the connection ends, the number is free again and what was made for it is gone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Pty.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstPort = 1;
constexpr int kLastPort = 32;

std::mutex portsMutex;
std::array<bool, kLastPort + 1> portTaken{};

int TakePort() {
    std::lock_guard lock(portsMutex);
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        if (!portTaken[static_cast<std::size_t>(n)]) {
            portTaken[static_cast<std::size_t>(n)] = true;
            return n;
        }
    }
    throw std::runtime_error("no free port");
}

void GiveBack(int n) {
    std::lock_guard lock(portsMutex);
    portTaken[static_cast<std::size_t>(n)] = false;
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

// One test's connection: at most one port, and the pseudo-terminal or file behind it.
class Session {
public:
    explicit Session(fs::path folder) : folder_(std::move(folder)) {}
    ~Session() {
        if (number_ == 0) {
            return;
        }
        std::error_code ignored;
        fs::remove(Link(), ignored);
        if (!made_.empty()) {
            fs::remove_all(made_, ignored);
        }
        pty_.reset();
        GiveBack(number_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::string Handle(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "PORT") {
            std::string kind;
            in >> kind;
            return "OK " + std::to_string(TakeFor(kind));
        }
        if (command == "READ") {
            Terminal().StartReading();
        } else if (command == "STOP") {
            Terminal().StopReading();
        } else if (command == "WAIT") {
            std::size_t count = 0;
            in >> count;
            const std::vector<Arrival> arrivals = Terminal().WaitForBytes(count);
            std::string reply = "OK " + std::to_string(arrivals.size());
            for (const Arrival& arrival : arrivals) {
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    arrival.at.time_since_epoch());
                reply += "\n" + std::to_string(ns.count()) + " " + Hex(arrival.bytes);
            }
            return reply;
        } else if (command == "HANGUP") {
            Terminal().CloseMaster();
        } else if (command == "SETTINGS") {
            return "OK " + ToWire(Terminal().Settings());
        } else if (command == "OTHER") {
            Terminal().SetOtherSettings();
        } else if (command == "EXCLUSIVE") {
            Terminal().HoldExclusive();
        } else {
            throw std::runtime_error("unknown request: " + line);
        }
        return "OK";
    }

private:
    fs::path Link() const { return folder_ / ("COM" + std::to_string(number_)); }

    int TakeFor(const std::string& kind) {
        if (number_ != 0) {
            throw std::runtime_error("this connection has a port already");
        }
        if (kind != "pty" && kind != "missing" && kind != "null" && kind != "file" &&
            kind != "folder") {
            throw std::runtime_error("unknown kind: " + kind);
        }
        number_ = TakePort();
        const fs::path link = Link();
        std::error_code ignored;
        fs::remove_all(link, ignored);  // left by a run that was killed
        if (kind == "pty") {
            pty_ = std::make_unique<Pty>();
            fs::create_symlink(pty_->SlavePath(), link);
        } else if (kind == "null") {
            fs::create_symlink("/dev/null", link);
        } else if (kind == "file") {
            made_ = link.string() + ".file";
            std::ofstream(made_) << "not a terminal\n";
            fs::create_symlink(made_, link);
        } else if (kind == "folder") {
            made_ = link.string() + ".folder";
            fs::create_directory(made_);
            fs::create_symlink(made_, link);
        }
        return number_;
    }

    Pty& Terminal() {
        if (!pty_) {
            throw std::runtime_error("no pseudo-terminal on this connection");
        }
        return *pty_;
    }

    fs::path folder_;
    int number_ = 0;
    std::unique_ptr<Pty> pty_;
    fs::path made_;
};

bool SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Serve(int fd, fs::path folder) {
    {
        Session session(std::move(folder));
        std::string pending;
        char buffer[4096];
        for (;;) {
            const auto end = pending.find('\n');
            if (end == std::string::npos) {
                const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got <= 0) {
                    break;
                }
                pending.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::string reply;
            try {
                reply = session.Handle(line);
            } catch (const std::exception& e) {
                reply = std::string("ERR ") + e.what();
            }
            if (!SendAll(fd, reply + "\n")) {
                break;
            }
        }
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pty_server <ports folder> <port number file>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path portFile = argv[2];

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("pty_server");
        return 1;
    }
    // Written whole, then renamed: whoever waits for the file never reads half a number.
    const fs::path partial = portFile.string() + ".partial";
    std::ofstream(partial) << ntohs(address.sin_port) << "\n";
    fs::rename(partial, portFile);

    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            std::perror("pty_server: accept");
            return 1;
        }
        std::thread(Serve, connection, folder).detach();
    }
}
