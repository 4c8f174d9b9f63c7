/*
 * Judges a path by its text alone, without asking the system. NamesAWindowsDevice first tests the
 * whole path for a device namespace prefix and for a colon that is not the drive's, then drops the
 * drive and checks each component between slashes of either kind against the reserved names.
 */
#include "WindowsDeviceNames.h"

#include <array>
#include <string>

namespace {

bool IsSlash(char c) {
    return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Leaves bytes outside a-z alone, so the UTF-8 superscripts compared in IsReservedName survive.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDeviceNamespace(std::string_view path) {
    if (path.size() < 4 || !IsSlash(path[0]) || !IsSlash(path[3])) {
        return false;
    }
    const bool dosDevices = IsSlash(path[1]) && (path[2] == '.' || path[2] == '?');
    const bool ntObjects = path[1] == '?' && path[2] == '?';
    return dosDevices || ntObjects;
}

// "C:" at the start names a drive; any other colon names a stream or a device.
bool HasStreamColon(std::string_view path) {
    const std::size_t first = path.find(':');
    if (first == std::string_view::npos) {
        return false;
    }
    const bool driveColon = first == 1 && IsAsciiLetter(path[0]);
    // "C:\a.txt" passes; "C:\a.txt:s" has a second colon and counts as a stream.
    return !driveColon || path.find(':', first + 1) != std::string_view::npos;
}

bool IsReservedName(std::string_view component) {
    // Windows reads the name up to its first dot or colon, without trailing spaces.
    component = component.substr(0, component.find_first_of(".:"));
    // "nul .txt" is cut to "nul " at the dot and to "nul" here.
    while (!component.empty() && component.back() == ' ') {
        component.remove_suffix(1);
    }
    std::string upper;
    for (const char c : component) {
        upper += AsciiUpper(c);
    }
    static constexpr std::array<std::string_view, 6> kWords{"CON", "PRN",    "AUX",
                                                            "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view word : kWords) {
        if (upper == word) {
            return true;
        }
    }
    const std::string_view name(upper);
    if (!name.starts_with("COM") && !name.starts_with("LPT")) {
        return false;
    }
    // "COM" leaves an empty number and "COM10" two digits, so neither is reserved.
    const std::string_view number = name.substr(3);
    // Digits 1-9, and the superscripts ¹ ² ³ in UTF-8.
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

bool NamesAWindowsDevice(std::string_view path) {
    if (IsDeviceNamespace(path) || HasStreamColon(path)) {
        return true;
    }
    // HasStreamColon has let only a drive's colon through. Left in place, it would make
    // IsReservedName read "C:nul" as "C" and miss the device.
    if (path.size() >= 2 && path[1] == ':') {
        path.remove_prefix(2);  // the drive
    }
    std::size_t start = 0;
    // For "a/nul" the components start at 0 and 2; then start is 6, past the size of 5, and the
    // loop ends. After a trailing slash the last component is empty, which is not reserved.
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSlash(path[end])) {
            ++end;
        }
        if (IsReservedName(path.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}
