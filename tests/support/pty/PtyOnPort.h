// A pseudo-terminal that a port number leads to while it lives (QUILLON_COM<n>, see
// PortOverride.h): whatever opens that port opens it, and the test reads what arrives.
#pragma once

#include "PortOverride.h"
#include "Pty.h"

class PtyOnPort : public Pty {
public:
    explicit PtyOnPort(int portNum) : portNum_(portNum), port_(portNum, SlavePath()) {}

    int PortNum() const { return portNum_; }

private:
    int portNum_;
    PortOverride port_;
};
