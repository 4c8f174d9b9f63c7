/*
 * Builds each JSON object by joining strings, with the keys in a fixed order. Text goes through
 * one escaping function, while frame bytes become hex digits and so need no escaping. Optional
 * facts are handled in two ways: a frame leaves the key out, an upload writes null. The returned
 * lines carry no line break, so the caller has to add it.
 */
#include "JsonLines.h"

#include <chrono>

#include "CodePage.h"
#include "Edition.h"

namespace signsim {
namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::string JsonString(const std::string& utf8) {
    std::string json = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"':
                json += "\\\"";
                break;
            case '\\':
                json += "\\\\";
                break;
            case '\b':
                json += "\\b";
                break;
            case '\f':
                json += "\\f";
                break;
            case '\n':
                json += "\\n";
                break;
            case '\r':
                json += "\\r";
                break;
            case '\t':
                json += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    json += "\\u00";
                    json.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
                    json.push_back(kHex[static_cast<unsigned char>(c) & 0x0F]);
                } else {
                    json.push_back(c);
                }
        }
    }
    json.push_back('"');
    return json;
}

std::string FrameLine(const FrameDone& frame) {
    std::string hex;
    for (const char c : frame.bytes) {
        // High half first, two digits for each byte: 0xA5 gives "a5". The cast keeps the index
        // within 0 to 15 for bytes from 0x80 up.
        hex.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
        hex.push_back(kHex[static_cast<unsigned char>(c) & 0x0F]);
    }
    // The cast cuts towards zero, so 1999 microseconds give 1.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(frame.sinceUpload);
    // A frame cut short tells how many bytes it held.
    const std::string held =
        frame.dropped > 0 ? ",\"bytes\":" + std::to_string(frame.bytes.size() + frame.dropped) : "";
    // A frame read while the reader ran late tells by how much.
    const std::string late =
        frame.late > Micros{0}
            ? ",\"late\":" +
                  std::to_string(
                      std::chrono::duration_cast<std::chrono::milliseconds>(frame.late).count())
            : "";
    return "{\"frame\":" + std::to_string(frame.index) + ",\"hex\":\"" + hex +
           "\",\"ms\":" + std::to_string(ms.count()) + held + late + "}";
}

std::string UploadLine(int number, const DecodedUpload& upload) {
    std::string anomalies;
    for (const std::string& anomaly : upload.anomalies) {
        // The list is empty only before the first entry, as even an empty anomaly adds its two
        // quotes; so commas stand between entries and not before the first.
        anomalies += (anomalies.empty() ? "" : ",") + JsonString(anomaly);
    }
    const char edition[] = {stream::Letter(upload.edition), '\0'};
    // The text is converted to UTF-8 before it is escaped, since JsonString passes high bytes on
    // unchanged.
    return "{\"upload\":" + std::to_string(number) + ",\"edition\":\"" + edition +
           "\",\"length\":" + (upload.length ? std::to_string(*upload.length) : "null") +
           ",\"speed\":" + (upload.speed ? std::to_string(*upload.speed) : "null") +
           ",\"text\":" + JsonString(codepage::ToUtf8(upload.text)) +
           ",\"frames\":" + std::to_string(upload.frames) + ",\"anomalies\":[" + anomalies + "]}";
}

}  // namespace signsim
