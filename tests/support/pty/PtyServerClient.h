// A connection of a Windows test to the pseudo-terminal server (PtyServer.cpp), which runs
// beside the tests in their sandbox and holds the Linux side. One connection holds one COM
// number until it closes.
#pragma once

#include <string>

class PtyServerClient {
public:
    // Connects to the server whose TCP port is in QUILLON_PTY_SERVER and takes a free COM
    // number whose device is of the kind named: "pty", "missing", "null", "file", "folder".
    explicit PtyServerClient(const std::string& kind);
    ~PtyServerClient();
    PtyServerClient(const PtyServerClient&) = delete;
    PtyServerClient& operator=(const PtyServerClient&) = delete;

    int PortNum() const { return portNum_; }

    // Sends one request and returns what its answer has after "OK"; throws on "ERR".
    std::string Request(const std::string& line);
    // The next line the server sent.
    std::string ReadLine();

private:
    unsigned long long socket_ = ~0ULL;  // a SOCKET, kept out of this header with winsock2.h
    std::string pending_;
    int portNum_ = 0;
};
