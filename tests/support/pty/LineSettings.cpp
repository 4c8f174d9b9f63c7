/*
 * Prints line settings by name and carries them between programs as a line of numbers. Fields is
 * the single list of members; PrintTo, ToWire and FromWire each pass it a visitor, so writer and
 * reader agree on the order. A new member is printed and sent only once it is listed there too.
 */
#include "LineSettings.h"

#include <sstream>
#include <type_traits>

namespace {

// Every field, in the order of the wire format.
template <typename Settings, typename Visit>
void Fields(Settings& s, Visit&& visit) {
    visit("inputBaud", s.inputBaud);
    visit("outputBaud", s.outputBaud);
    visit("dataBits", s.dataBits);
    visit("parity", s.parity);
    visit("twoStopBits", s.twoStopBits);
    visit("hardwareFlow", s.hardwareFlow);
    visit("hangUpOnClose", s.hangUpOnClose);
    visit("receiverOn", s.receiverOn);
    visit("modemLinesIgnored", s.modemLinesIgnored);
    visit("softwareFlow", s.softwareFlow);
    visit("parityHandling", s.parityHandling);
    visit("inputTranslation", s.inputTranslation);
    visit("outputProcessing", s.outputProcessing);
    visit("lineEditing", s.lineEditing);
    visit("minBytes", s.minBytes);
    visit("readTimeout", s.readTimeout);
}

}  // namespace

void PrintTo(const LineSettings& settings, std::ostream* out) {
    const char* separator = "{";
    Fields(settings, [&](const char* name, const auto& value) {
        *out << separator << name << "=" << value;
        separator = ", ";
    });
    *out << "}";
}

std::string ToWire(const LineSettings& settings) {
    std::ostringstream out;
    Fields(settings, [&](const char*, const auto& value) { out << ' ' << int{value}; });
    // Each number has a space before it and substr drops the first one: kComponentSettings begins
    // "9600 9600 8 0".
    return out.str().substr(1);
}

std::optional<LineSettings> FromWire(const std::string& line) {
    std::istringstream in(line);
    LineSettings settings;
    bool ok = true;
    Fields(settings, [&](const char*, auto& value) {
        int number = 0;
        // After the first number that cannot be read, ok stays false and skips the later reads, so
        // a short line gives nullopt, not half-filled settings.
        ok = ok && static_cast<bool>(in >> number);
        value = static_cast<std::remove_reference_t<decltype(value)>>(number);
    });
    return ok ? std::optional(settings) : std::nullopt;
}
