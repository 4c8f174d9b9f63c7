// What the Win32 backend hands the driver, apart from the port so that it can be checked alone.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace serial {

// Driver queue sizes, in bytes.
constexpr DWORD kDriverInQueue = 4096;
constexpr DWORD kDriverOutQueue = 2048;

// The line settings: 9600 baud, 8 data bits, no parity, 1 stop bit, binary; no flow control of
// any kind, DTR and RTS held off, no error character, no null stripping, no abort on errors.
// Every field is set here: nothing is taken over from the port's previous user.
DCB LineSettingsDcb();

// Reads return at once with what is there; writes have no time-out.
COMMTIMEOUTS PortTimeouts();

}  // namespace serial
