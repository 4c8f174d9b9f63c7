#include "PortOverride.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// nullptr removes the variable; so does an empty value on Windows. False if it failed.
bool SetVariable(const std::string& name, const char* value) {
#ifdef _WIN32
    return ::_putenv_s(name.c_str(), value != nullptr ? value : "") == 0;
#else
    return value != nullptr ? ::setenv(name.c_str(), value, 1) == 0 : ::unsetenv(name.c_str()) == 0;
#endif
}

}  // namespace

PortOverride::PortOverride(int portNum, const char* path)
    : name_("QUILLON_COM" + std::to_string(portNum)) {
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    if (!SetVariable(name_, path)) {
        throw std::runtime_error("cannot set " + name_);
    }
}

PortOverride::~PortOverride() {
    (void)SetVariable(name_, had_ ? old_.c_str() : nullptr);
}
