// The SHA-256 of a text, as the status names the text it speaks of. OpenSSL's libcrypto, which
// the MQTT client library links already, computes it.
#pragma once

#include <string>
#include <string_view>

namespace agent {

// 64 lower-case hexadecimal digits, as sha256sum prints them.
std::string Sha256Hex(std::string_view bytes);

}  // namespace agent
