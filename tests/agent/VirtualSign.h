// A sign for the agent's tests: signsim --jsonl on a pseudo-terminal of its own, its JSON lines
// in a file of the test's folder, read back as the uploads it decoded.
#pragma once

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "JsonFields.h"
#include "TestBroker.h"

namespace agenttest {

using namespace std::chrono_literals;

struct ReceivedUpload {
    std::string bytes;      // the bytes of all its frames, in order
    int frameCount = 0;     // the frames signsim told apart
    std::string text;       // the text its decoder read (UTF-8)
    std::string anomalies;  // the decoder's list, as JSON
};

// The frames of an upload as one stream: the header frames, then one character frame for each
// of the 509 places, the text's byte or a blank. Written out by the test, not by the agent.
inline std::string ExpectedStream(const std::vector<std::string>& header,
                                  const std::string& windows1251) {
    std::string stream;
    for (const std::string& frame : header) {
        stream += frame;
    }
    for (std::size_t i = 0; i < 509; ++i) {
        stream += i < windows1251.size() ? windows1251[i] : ' ';
    }
    return stream;
}

class VirtualSign {
public:
    VirtualSign(const std::filesystem::path& folder, const std::string& name,
                const std::string& edition = "D")
        : lines_(folder / (name + ".jsonl")) {
        const std::filesystem::path pathFile = folder / (name + ".path");
        const int output = ::open(lines_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{SIGNSIM_BINARY, "--jsonl", "--edition", edition,
                                     "--path-file", pathFile.string()},
            ChildProcess::Setup{.input = "/dev/null", .outputFd = output, .errorFd = -1,
                                .environment = {}});
        ::close(output);
        if (!WaitUntil(
                [&] {
                    std::ifstream(pathFile) >> path_;
                    return !path_.empty();
                },
                60s)) {
            throw std::runtime_error("signsim wrote no path");
        }
    }

    // The line's path, for the agent's --port.
    const std::string& Path() const { return path_; }

    // The uploads it has reported, each once it ended (a silence of a second).
    std::vector<ReceivedUpload> Uploads() const {
        std::vector<ReceivedUpload> uploads;
        ReceivedUpload open;
        for (const std::string& line : Lines()) {
            if (const auto hex = JsonField(line, "hex")) {
                for (std::size_t i = 0; i + 1 < hex->size(); i += 2) {
                    open.bytes += static_cast<char>(std::stoi(hex->substr(i, 2), nullptr, 16));
                }
                ++open.frameCount;
            } else if (JsonField(line, "upload")) {
                open.text = JsonField(line, "text").value_or("");
                open.anomalies = JsonField(line, "anomalies").value_or("");
                uploads.push_back(std::move(open));
                open = ReceivedUpload{};
            }
        }
        return uploads;
    }

    // How many frames it has seen in all.
    std::size_t Frames() const {
        std::size_t frames = 0;
        for (const std::string& line : Lines()) {
            frames += JsonField(line, "hex") ? 1 : 0;
        }
        return frames;
    }

    bool WaitForUploads(std::size_t count, std::chrono::seconds giveUp = 120s) const {
        return WaitUntil([&] { return Uploads().size() >= count; }, giveUp);
    }
    bool WaitForFrames(std::size_t count, std::chrono::seconds giveUp = 120s) const {
        return WaitUntil([&] { return Frames() >= count; }, giveUp);
    }

    // The sign goes away at once: its line with it.
    void Kill() {
        ::kill(process_->Pid(), SIGKILL);
        process_->Wait(60s);
    }

private:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string text = FileText(lines_);
        for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    std::filesystem::path lines_;
    std::string path_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace agenttest
