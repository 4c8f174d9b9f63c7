/*
 * Turns the frames of one upload into a length, a speed, a text and a list of anomalies.
 * DecodeUpload first notes which frames were cut short and which were read late, then has
 * ReadHeader work out the announced length, which decides where the text ends among the character
 * bytes. Findings go through Report, which keeps the first ones up to a cap; the check of the
 * frame count comes last. An anomaly does not stop the decoding, so a damaged upload still gives
 * the text that can be had from it.
 */
#include "UploadDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <limits>
#include <map>
#include <span>
#include <string_view>

#include "FrameSplitter.h"
#include "Stream.h"

namespace signsim {
namespace {

using stream::HeaderField;

// Writes into the caller's list, which must outlive it. Close belongs after the last Add and may
// put one entry beyond the cap: 25 findings leave 20 entries and then "and 5 more anomalies".
class Report {
public:
    explicit Report(std::vector<std::string>& anomalies) : anomalies_(anomalies) {}

    void Add(std::string anomaly) {
        if (static_cast<int>(anomalies_.size()) < kMaxAnomalies) {
            anomalies_.push_back(std::move(anomaly));
        } else {
            ++dropped_;
        }
    }

    void Close() {
        if (dropped_ > 0) {
            anomalies_.push_back("and " + std::to_string(dropped_) + " more anomalies");
        }
    }

private:
    std::vector<std::string>& anomalies_;
    int dropped_ = 0;
};

// Takes an index from 0 and names the frame from 1, as the overlong and late lists number them.
std::string FrameName(std::size_t index) {
    return "frame " + std::to_string(index + 1);
}

// Reads the header frames in the order the edition's layout names them and gives the length
// they announce, when every value it is made of could be read.
std::optional<std::int64_t> ReadHeader(stream::Edition edition,
                                       const std::vector<std::string>& frames,
                                       DecodedUpload& upload, Report& report) {
    std::map<HeaderField, std::int32_t> values;
    const std::span<const HeaderField> fields = stream::HeaderFields(edition);
    // Stops at the frames that came. A header value that is missing gets no entry in the map,
    // which later makes the length unknown.
    for (std::size_t i = 0; i < fields.size() && i < frames.size(); ++i) {
        const std::string& frame = frames[i];
        switch (fields[i]) {
            case HeaderField::Zero:
                if (frame != "0") {
                    report.Add(FrameName(i) + " is " + Quoted(frame) + ", not \"0\"");
                }
                break;
            case HeaderField::Speed:
                // A minus sign is let through, so that a negative speed is kept as a value instead
                // of being reported as unreadable.
                upload.speed = ParseDecimal(frame, true);
                if (!upload.speed) {
                    report.Add("header " + FrameName(i) + " is not decimal text: " + Quoted(frame));
                }
                break;
            default:
                // A count or a digit: never negative.
                if (const std::optional<std::int32_t> value = ParseDecimal(frame, false)) {
                    values[fields[i]] = *value;
                } else {
                    report.Add("header " + FrameName(i) +
                               " is not a decimal count: " + Quoted(frame));
                }
        }
    }
    // Keeps a value that was not read apart from one that was read as 0.
    const auto read = [&values](HeaderField field) -> std::optional<std::int32_t> {
        const auto found = values.find(field);
        return found != values.end() ? std::optional(found->second) : std::nullopt;
    };

    if (stream::HeaderLayoutOf(edition) == stream::HeaderLayout::SplitCount) {
        const std::optional<std::int32_t> first = read(HeaderField::FirstCount);
        const std::optional<std::int32_t> second = read(HeaderField::SecondCount);
        if (!first || !second) {
            return std::nullopt;
        }
        const std::string cap = std::to_string(stream::kFirstCountMax);
        // A second count above zero is in order only when the first stands at the cap. A pair that
        // breaks this is reported and still joined, so the length stays known.
        if (*first > stream::kFirstCountMax) {
            report.Add("first count " + std::to_string(*first) + " is above " + cap);
        } else if (*second > 0 && *first < stream::kFirstCountMax) {
            report.Add("second count " + std::to_string(*second) + " follows a first count of " +
                       std::to_string(*first) + ", below " + cap);
        }
        return stream::JoinCounts({*first, *second});
    }

    const std::optional<std::int32_t> hundreds = read(HeaderField::Hundreds);
    const std::optional<std::int32_t> tens = read(HeaderField::Tens);
    const std::optional<std::int32_t> units = read(HeaderField::Units);
    const std::string range = " out of range 0.." + std::to_string(stream::kDigitMax);
    // The digits are checked before the test for missing ones, so that a bad digit is reported
    // even when another could not be read.
    if (tens && *tens > stream::kDigitMax) {
        report.Add("tens " + std::to_string(*tens) + range);
    }
    if (units && *units > stream::kDigitMax) {
        report.Add("units " + std::to_string(*units) + range);
    }
    if (!hundreds || !tens || !units) {
        return std::nullopt;
    }
    return stream::JoinDigits({*hundreds, *tens, *units});
}

}  // namespace

DecodedUpload DecodeUpload(stream::Edition edition, const std::vector<std::string>& frames,
                           const std::vector<int>& overlong, const std::vector<LateFrame>& late) {
    DecodedUpload upload;
    upload.edition = edition;
    upload.frames = static_cast<int>(frames.size());
    Report report(upload.anomalies);

    // A frame too long to keep whole is reported once, in frame order.
    std::vector<bool> cut(frames.size());
    // Frame number 3 marks cut[2]; numbers that match no frame are skipped.
    for (const int number : overlong) {
        if (number >= 1 && static_cast<std::size_t>(number) <= frames.size()) {
            cut[static_cast<std::size_t>(number) - 1] = true;
        }
    }
    for (std::size_t k = 0; k < frames.size(); ++k) {
        cut[k] = cut[k] || frames[k].size() > kMaxFrameBytes;
    }
    const std::string cutShort = " holds more than " + std::to_string(kMaxFrameBytes) + " bytes";
    // Covers from up to but not including to, and stops early when fewer frames came. It serves
    // the header and the surplus frames; the character frames report theirs in their own loop, so
    // none is reported twice.
    const auto reportCut = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < std::min(to, frames.size()); ++k) {
            if (cut[k]) {
                report.Add(FrameName(k) + cutShort);
            }
        }
    };

    // How late the reader was for each frame, zero when on time.
    std::vector<Micros> lateBy(frames.size());
    for (const LateFrame& frame : late) {
        if (frame.number >= 1 && static_cast<std::size_t>(frame.number) <= frames.size()) {
            lateBy[static_cast<std::size_t>(frame.number) - 1] = frame.by;
        }
    }

    const std::size_t header = static_cast<std::size_t>(stream::HeaderFrames(edition));
    const std::size_t total = static_cast<std::size_t>(stream::FrameTotal(edition));
    reportCut(0, header);
    // Kept as announced even when it exceeds kCharacterFrames; only the text taken below is held
    // to that limit.
    upload.length = ReadHeader(edition, frames, upload, report);

    // The character frames' bytes, each remembering its frame. A frame of several bytes is most
    // likely two frames run together; its bytes are kept so that the text still shows.
    const std::size_t textLength = static_cast<std::size_t>(std::min<std::int64_t>(
        upload.length.value_or(stream::kCharacterFrames), stream::kCharacterFrames));
    // Counts bytes, not frames, so a merged frame moves it on by more than one. With a text length
    // of 3 and the frames "A", "BC" and "D", the D stands at position 3, after the text, and is
    // reported.
    std::size_t position = 0;
    for (std::size_t k = header; k < std::min(frames.size(), total); ++k) {
        const std::string& frame = frames[k];
        // A frame that was cut short is reported as such only, not as merged too.
        if (cut[k]) {
            report.Add(FrameName(k) + cutShort);
        } else if (frame.size() > 1) {
            // Rounds down to whole milliseconds, so 2,700 microseconds read as 2 ms.
            const auto lateMs = std::chrono::duration_cast<std::chrono::milliseconds>(lateBy[k]);
            report.Add(
                FrameName(k) + " holds " + std::to_string(frame.size()) + " bytes: frames merged" +
                (lateBy[k] > Micros{0}
                     ? " while the simulator was " + std::to_string(lateMs.count()) + " ms late"
                     : ""));
        }
        // The end of the text can fall inside a merged frame: its first bytes still go to the
        // text, and only the rest must be blanks.
        bool blanksOnly = true;
        for (const char byte : frame) {
            if (position < textLength) {
                upload.text.push_back(byte);
            } else if (byte != ' ') {
                blanksOnly = false;
            }
            ++position;
        }
        // With an unknown length nobody can tell where the text ends, so nothing is reported here.
        if (!blanksOnly && upload.length) {
            report.Add(FrameName(k) + " after the text is not a blank: " + Quoted(frame));
        }
    }

    // Surplus frames add nothing to the text and are only checked for their size. The range is
    // empty when no more than total frames came.
    reportCut(total, frames.size());
    if (frames.size() < total) {
        report.Add("too few frames: " + std::to_string(frames.size()) + " of " +
                   std::to_string(total));
    } else if (frames.size() > total) {
        report.Add("too many frames: " + std::to_string(frames.size()) + " of " +
                   std::to_string(total));
    }
    report.Close();
    return upload;
}

// Accepts a single spelling for each value: "0" and "12" pass, "-12" passes only with allowMinus,
// while "", "+5", "007" and "-0" give none.
std::optional<std::int32_t> ParseDecimal(const std::string& text, bool allowMinus) {
    std::size_t i = 0;
    const bool negative = allowMinus && !text.empty() && text[0] == '-';
    if (negative) {
        i = 1;
    }
    const std::string digits = text.substr(i);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    if (digits.size() > 1 && digits[0] == '0') {
        return std::nullopt;
    }
    if (negative && digits == "0") {
        return std::nullopt;
    }
    // Ten digits are enough for 32 bits, and std::stoll throws on numbers too long for its type.
    // 4294967296 has ten digits, passes here and fails the range check below.
    if (digits.size() > 10) {
        return std::nullopt;
    }
    // Held in 64 bits because the lowest value, -2147483648, is first read as 2147483648, which 32
    // signed bits cannot hold.
    std::int64_t value = std::stoll(digits);
    if (negative) {
        value = -value;
    }
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string Quoted(const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The limit counts bytes before escaping; since an escape takes four characters, 64 bytes can
    // fill 256.
    const std::size_t shown = std::min(bytes.size(), kQuotedBytes);
    std::string quoted = "\"";
    for (const char c : std::string_view(bytes).substr(0, shown)) {
        // A plain char may be signed, and a byte such as 0xC0 would then give a negative index
        // into kHex; unsigned, it becomes \xC0.
        const auto byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped although printable, so that they cannot be taken
        // for the closing quote or the start of an escape.
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            quoted.push_back(c);
        } else {
            quoted += "\\x";
            quoted.push_back(kHex[byte >> 4]);
            quoted.push_back(kHex[byte & 0x0F]);
        }
    }
    quoted.push_back('"');
    if (shown < bytes.size()) {
        quoted += "... (" + std::to_string(bytes.size()) + " bytes)";
    }
    return quoted;
}

}  // namespace signsim
