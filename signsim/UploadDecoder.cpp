#include "UploadDecoder.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "FrameSplitter.h"

namespace signsim {
namespace {

constexpr std::int32_t kFirstCountMax = 255;
constexpr std::int32_t kDigitMax = 9;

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

std::string FrameName(std::size_t index) {
    return "frame " + std::to_string(index + 1);
}

// A header count: never negative.
std::optional<std::int32_t> Count(const std::vector<std::string>& frames, std::size_t index,
                                  Report& report) {
    if (index >= frames.size()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> value = ParseDecimal(frames[index], false);
    if (!value) {
        report.Add("header " + FrameName(index) +
                   " is not a decimal count: " + Quoted(frames[index]));
    }
    return value;
}

std::optional<std::int64_t> SplitCountLength(const std::vector<std::string>& frames,
                                             DecodedUpload& upload, Report& report) {
    const std::optional<std::int32_t> first = Count(frames, 0, report);
    const std::optional<std::int32_t> second = Count(frames, 1, report);
    if (frames.size() > 2) {
        upload.speed = ParseDecimal(frames[2], true);
        if (!upload.speed) {
            report.Add("header frame 3 is not decimal text: " + Quoted(frames[2]));
        }
    }
    if (!first || !second) {
        return std::nullopt;
    }
    if (*first > kFirstCountMax) {
        report.Add("first count " + std::to_string(*first) + " is above 255");
    } else if (*second > 0 && *first < kFirstCountMax) {
        report.Add("second count " + std::to_string(*second) + " follows a first count of " +
                   std::to_string(*first) + ", below 255");
    }
    return std::int64_t{*first} + *second;
}

std::optional<std::int64_t> DigitsLength(const std::vector<std::string>& frames, Report& report) {
    if (!frames.empty() && frames[0] != "0") {
        report.Add("frame 1 is " + Quoted(frames[0]) + ", not \"0\"");
    }
    const std::optional<std::int32_t> hundreds = Count(frames, 1, report);
    const std::optional<std::int32_t> tens = Count(frames, 2, report);
    const std::optional<std::int32_t> units = Count(frames, 3, report);
    if (tens && *tens > kDigitMax) {
        report.Add("tens " + std::to_string(*tens) + " out of range 0..9");
    }
    if (units && *units > kDigitMax) {
        report.Add("units " + std::to_string(*units) + " out of range 0..9");
    }
    if (!hundreds || !tens || !units) {
        return std::nullopt;
    }
    return std::int64_t{100} * *hundreds + std::int64_t{10} * *tens + *units;
}

}  // namespace

int HeaderFramesOf(Edition edition) {
    return EditionTableFor(edition).header == HeaderLayout::SplitCount ? 3 : 4;
}

int FrameTotalOf(Edition edition) {
    return HeaderFramesOf(edition) + kCharacterFrames;
}

DecodedUpload DecodeUpload(Edition edition, const std::vector<std::string>& frames,
                           const std::vector<int>& overlong) {
    DecodedUpload upload;
    upload.edition = edition;
    upload.frames = static_cast<int>(frames.size());
    Report report(upload.anomalies);

    // A frame too long to keep whole is reported once, in frame order.
    std::vector<bool> cut(frames.size());
    for (const int number : overlong) {
        if (number >= 1 && static_cast<std::size_t>(number) <= frames.size()) {
            cut[static_cast<std::size_t>(number) - 1] = true;
        }
    }
    for (std::size_t k = 0; k < frames.size(); ++k) {
        cut[k] = cut[k] || frames[k].size() > kMaxFrameBytes;
    }
    const std::string cutShort = " holds more than " + std::to_string(kMaxFrameBytes) + " bytes";
    const auto reportCut = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < std::min(to, frames.size()); ++k) {
            if (cut[k]) {
                report.Add(FrameName(k) + cutShort);
            }
        }
    };

    const std::size_t header = static_cast<std::size_t>(HeaderFramesOf(edition));
    const std::size_t total = static_cast<std::size_t>(FrameTotalOf(edition));
    reportCut(0, header);
    upload.length = EditionTableFor(edition).header == HeaderLayout::SplitCount
                        ? SplitCountLength(frames, upload, report)
                        : DigitsLength(frames, report);

    // The character frames' bytes, each remembering its frame. A frame of several bytes is most
    // likely two frames run together; its bytes are kept so that the text still shows.
    const std::size_t textLength =
        upload.length
            ? static_cast<std::size_t>(std::min<std::int64_t>(*upload.length, kCharacterFrames))
            : static_cast<std::size_t>(kCharacterFrames);
    std::size_t position = 0;
    for (std::size_t k = header; k < std::min(frames.size(), total); ++k) {
        const std::string& frame = frames[k];
        if (cut[k]) {
            report.Add(FrameName(k) + cutShort);
        } else if (frame.size() > 1) {
            report.Add(FrameName(k) + " holds " + std::to_string(frame.size()) +
                       " bytes: frames merged");
        }
        bool blanksOnly = true;
        for (const char byte : frame) {
            if (position < textLength) {
                upload.text.push_back(byte);
            } else if (byte != ' ') {
                blanksOnly = false;
            }
            ++position;
        }
        if (!blanksOnly && upload.length) {
            report.Add(FrameName(k) + " after the text is not a blank: " + Quoted(frame));
        }
    }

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
    if (digits.size() > 10) {
        return std::nullopt;
    }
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
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            quoted.push_back(c);
        } else {
            quoted += "\\x";
            quoted.push_back(kHex[byte >> 4]);
            quoted.push_back(kHex[byte & 0x0F]);
        }
    }
    quoted.push_back('"');
    return quoted;
}

}  // namespace signsim
