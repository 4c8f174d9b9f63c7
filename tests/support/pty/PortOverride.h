// Points QUILLON_COM<n> at a device of the test's own (removes it for nullptr) for the life of
// the object and puts back what was there before, so that no test reaches the machine's own
// serial ports.
#pragma once

#include <string>

class PortOverride {
public:
    PortOverride(int portNum, const char* path);
    PortOverride(int portNum, const std::string& path) : PortOverride(portNum, path.c_str()) {}
    ~PortOverride();
    PortOverride(const PortOverride&) = delete;
    PortOverride& operator=(const PortOverride&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string old_;
};
