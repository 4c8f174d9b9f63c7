/*
 * Carries requests and answers as text lines between a Windows test and the pseudo-terminal
 * server. The constructor connects and sends PORT through Request, which sends a line and gets its
 * answer from ReadLine. Bytes received beyond a line wait in pending_ for the next call, so lines
 * must be read in the order sent.
 */
#include "PtyServerClient.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <winsock2.h>

#include <cstdlib>
#include <stdexcept>

namespace {

void StartWinsock() {
    // The static runs the start-up once, even with several threads calling. If the lambda throws,
    // the static stays uninitialised and the next call tries again.
    static const bool started = [] {
        WSADATA data{};
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            throw std::runtime_error("WSAStartup failed");
        }
        return true;
    }();
    static_cast<void>(started);
}

unsigned short ServerPort() {
    const char* port = std::getenv("QUILLON_PTY_SERVER");
    if (port == nullptr || *port == '\0') {
        throw std::runtime_error(
            "QUILLON_PTY_SERVER is not set: the Windows serial tests run through "
            "scripts/test-windows-serial.sh");
    }
    return static_cast<unsigned short>(std::atoi(port));
}

}  // namespace

PtyServerClient::PtyServerClient(const std::string& kind) {
    StartWinsock();
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        throw std::runtime_error("socket failed");
    }
    socket_ = s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(ServerPort());
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::closesocket(s);
        throw std::runtime_error("cannot reach the pseudo-terminal server");
    }
    // A constructor that throws never gets its destructor run, so the socket is closed here when
    // the server answers ERR or the number cannot be read.
    try {
        portNum_ = std::stoi(Request("PORT " + kind));
    } catch (...) {
        ::closesocket(s);
        throw;
    }
}

PtyServerClient::~PtyServerClient() {
    ::closesocket(static_cast<SOCKET>(socket_));
}

std::string PtyServerClient::Request(const std::string& line) {
    const std::string request = line + "\n";
    std::size_t sent = 0;
    while (sent < request.size()) {
        const int n = ::send(static_cast<SOCKET>(socket_), request.data() + sent,
                             static_cast<int>(request.size() - sent), 0);
        if (n <= 0) {
            throw std::runtime_error("the pseudo-terminal server went away");
        }
        sent += static_cast<std::size_t>(n);
    }
    const std::string answer = ReadLine();
    // A bare "OK" gives an empty string, while "OK 5" gives "5", the text after the three
    // characters of "OK ".
    if (answer == "OK") {
        return {};
    }
    if (answer.rfind("OK ", 0) == 0) {
        return answer.substr(3);
    }
    throw std::runtime_error("pseudo-terminal server: " + line + ": " + answer);
}

std::string PtyServerClient::ReadLine() {
    for (;;) {
        // Looks for a line before receiving: one recv may bring several lines or part of one, and
        // another recv with a whole line already waiting could block forever.
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        char buffer[4096];
        const int got = ::recv(static_cast<SOCKET>(socket_), buffer, sizeof buffer, 0);
        if (got <= 0) {
            throw std::runtime_error("the pseudo-terminal server went away");
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}
