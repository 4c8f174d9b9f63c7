// Which paths Windows opens as a device, a pipe or a stream rather than as a file on a disk.
// Opening a serial port acts on it (its modem lines rise), so the file layer refuses such a
// path before it opens anything. Plain C++ on the UTF-8 path: the rule is needed on Windows
// only, but is tested everywhere.
#pragma once

#include <string_view>

// True for:
// - a folder or file name that is a device in every folder: CON, PRN, AUX, NUL, COM1-COM9,
//   LPT1-LPT9 (also with a superscript 1-3), CONIN$, CONOUT$, in any case, with any extension,
//   trailing spaces, dots or colon ("C:\texts\com1.txt", "COM1:", "nul .txt");
// - a device namespace path: "\\.\", "\\?\", "\??\" (either slash);
// - a colon anywhere but after a drive letter: an alternate data stream ("file.txt:stream")
//   or a device name with a colon.
bool NamesAWindowsDevice(std::string_view path);
