// quillon-agent at scale: one broker (Debian's mosquitto on 127.0.0.1, in a folder of its
// own), N agents, each with a sign of its own (a pseudo-terminal whose reader thread stamps
// every arrival, as upload_bench's sign), and one publish to each sign's topic, all at once.
// Figures: publish to first frame at each sign, the pace of the uploads (gaps between frame
// starts, first to last frame against (FrameTotal − 1) × 30 ms), and each agent's memory. Run
// first with one agent alone, then with N at once.
//
// Usage: agent_bench [--agents N] [--normal-reader] -- QUILLON_AGENT
#include <fcntl.h>
#include <mosquitto.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Edition.h"
#include "Pty.h"
#include "TestBroker.h"
#include "UploadRules.h"
#include "UploadFigures.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Millis;
using namespace std::chrono_literals;

// The expected frames follow this constant, but the agents are passed no edition and the heading
// printed by Run spells out "edition D", so a change here must be matched in both.
constexpr auto kEdition = stream::Edition::D;

// Percentile by nearest rank of sorted values.
double Percentile(std::vector<double> values, double p) {
    // The vector is a copy, so the caller's order is kept. It must hold at least one value,
    // because the clamp below needs its upper bound to be no less than 1.
    std::sort(values.begin(), values.end());
    // For 50 values and p = 0.5 the rank is 25, read at index 24; p = 1.0 gives rank 50, the
    // maximum.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// A field of /proc/<pid>/<file> in kB ("VmRSS:", "Pss:").
long Kilobytes(pid_t pid, const char* file, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind(field, 0) == 0) {
            // stol skips the blanks after the colon and stops at the unit: "VmRSS:    5120 kB"
            // gives 5120.
            return std::stol(line.substr(field.size()));
        }
    }
    // Reached when the file did not open, as for a process that has gone, or has no such field; -1
    // in the figures is a missing reading, not a size.
    return -1;
}

// The bench's own client, which publishes each sign's text and stamps the moment.
class Publisher {
public:
    explicit Publisher(const TestBroker& broker) {
        mosquitto_lib_init();
        client_ = mosquitto_new(nullptr, true, nullptr);
        // The order matters: a null client must not reach the connect call, and the network thread
        // starts only once connecting has succeeded.
        if (client_ == nullptr ||
            mosquitto_connect(client_, "127.0.0.1", broker.Port(), 30) != MOSQ_ERR_SUCCESS ||
            mosquitto_loop_start(client_) != MOSQ_ERR_SUCCESS) {
            throw std::runtime_error("the bench cannot connect to its broker");
        }
    }
    ~Publisher() {
        // Disconnecting comes first because loop_stop without force waits for the network thread
        // to end; the client may be freed only after that.
        mosquitto_disconnect(client_);
        mosquitto_loop_stop(client_, false);
        mosquitto_destroy(client_);
    }
    Clock::time_point Publish(const std::string& topic, const std::string& text) {
        // Stamped before the call, so the latency includes the client library and the broker as
        // well as the agent.
        const Clock::time_point at = Clock::now();
        // Quality of service 1, not retained: the broker keeps no copy for an agent that
        // subscribes later.
        mosquitto_publish(client_, nullptr, topic.c_str(), static_cast<int>(text.size()),
                          text.data(), 1, false);
        return at;
    }

private:
    mosquitto* client_ = nullptr;
};

// Members are destroyed in reverse order, so the agent object goes before the pseudo-terminal it
// was given as its port.
struct Sign {
    std::unique_ptr<Pty> pty;
    std::unique_ptr<ChildProcess> agent;
    fs::path log;
    Clock::time_point published;
};

// One round with count agents: start them all, wait until all are connected, publish to all, then
// collect each sign's arrivals. True only if every sign got exactly the expected bytes.
bool Run(const fs::path& dir, const TestBroker& broker, const std::string& agentBinary,
         int count, bool realtime) {
    const std::string text = bench::UploadText();
    const std::vector<std::string> expected = bench::ExpectedFrames(kEdition, text);
    std::vector<Sign> signs(static_cast<std::size_t>(count));
    bool raised = true;
    for (int i = 0; i < count; ++i) {
        Sign& sign = signs[static_cast<std::size_t>(i)];
        sign.pty = std::make_unique<Pty>();
        // StartReader stands left of && so that it runs for every sign, even after one could not
        // be raised.
        raised = bench::StartReader(*sign.pty, realtime) && raised;
        // The count in the name keeps the two rounds' logs apart. With --agents 1 the names
        // coincide, and O_TRUNC then removes the earlier "connected", which would end the wait
        // below too soon.
        sign.log = dir / ("agent" + std::to_string(count) + "-" + std::to_string(i) + ".log");
        const int log = ::open(sign.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        sign.agent = std::make_unique<ChildProcess>(
            std::vector<std::string>{agentBinary, "--broker", broker.Url(), "--topic",
                                     "bench/" + std::to_string(i), "--port",
                                     sign.pty->SlavePath()},
            ChildProcess::Setup{.input = "/dev/null", .outputFd = -1, .errorFd = log,
                                .environment = {}});
        ::close(log);
    }
    // Nothing is published before every agent has reported in, since an unretained message would
    // miss a late one. The 60 s apply to each sign in turn, not to the whole group.
    for (const Sign& sign : signs) {
        if (!WaitUntil([&] { return FileText(sign.log).find("connected") != std::string::npos; },
                       60s)) {
            std::printf("an agent did not connect: %s\n", FileText(sign.log).c_str());
            return false;
        }
    }
    // Each agent's memory once it is connected and idle.
    std::vector<double> idleRss;
    for (const Sign& sign : signs) {
        idleRss.push_back(static_cast<double>(Kilobytes(sign.agent->Pid(), "status", "VmRSS:")));
    }

    const bench::CpuTimes before = bench::ReadCpuTimes();
    Publisher publisher(broker);
    // Each sign has its own stamp, so a later one is not charged for the publishes before it.
    for (int i = 0; i < count; ++i) {
        signs[static_cast<std::size_t>(i)].published =
            publisher.Publish("bench/" + std::to_string(i) + "/text", text);
    }
    std::vector<double> firstFrame, gaps, totals;
    int exact = 0;
    // Signs are examined one after another, yet this does not distort the times: the reader
    // threads stamped the arrivals as they came.
    for (Sign& sign : signs) {
        // WaitForBytes gives up after a while of its own: an upload may take longer here.
        const std::size_t bytes = bench::ByteCount(expected);
        std::vector<Arrival> arrivals;
        const auto giveUp = Clock::now() + bench::kGiveUp;
        do {
            arrivals = sign.pty->WaitForBytes(bytes);
        } while (Joined(arrivals).size() < bytes && Clock::now() < giveUp);
        std::string joined;
        for (const std::string& frame : expected) {
            joined += frame;
        }
        // Frame times are found by byte position, so a sign with missing, changed or extra bytes
        // is left out of all timing figures.
        if (Joined(arrivals) != joined) {
            std::printf("a sign received other bytes than the upload's (%zu of %zu)\n",
                        Joined(arrivals).size(), joined.size());
            continue;
        }
        ++exact;
        const std::vector<Clock::time_point> frames = bench::FrameArrivals(arrivals, expected);
        firstFrame.push_back(Millis(frames.front() - sign.published).count());
        // Gaps are taken per sign before pooling, so none spans two signs.
        const std::vector<double> own = bench::Gaps(frames);
        gaps.insert(gaps.end(), own.begin(), own.end());
        // N frames have N − 1 periods between their starts: 101 frames would ideally take 3000 ms,
        // and a measured 3030 ms gives 1.01.
        const double ideal = Millis(stream::kFramePeriod).count() *
                             static_cast<double>(expected.size() - 1);
        totals.push_back(Millis(frames.back() - frames.front()).count() / ideal);
    }
    const double busy = bench::BusyPercent(before, bench::ReadCpuTimes());
    // Memory after the upload: resident, proportional (shared pages split), and the peak.
    std::vector<double> rss, pss, peak;
    // Read while the agents still run, as their /proc entries go with them. VmHWM is the peak
    // since the process started, not just during the upload.
    for (const Sign& sign : signs) {
        rss.push_back(static_cast<double>(Kilobytes(sign.agent->Pid(), "status", "VmRSS:")));
        pss.push_back(static_cast<double>(Kilobytes(sign.agent->Pid(), "smaps_rollup", "Pss:")));
        peak.push_back(static_cast<double>(Kilobytes(sign.agent->Pid(), "status", "VmHWM:")));
    }
    // All are signalled before any is waited for, so they shut down side by side.
    for (Sign& sign : signs) {
        ::kill(sign.agent->Pid(), SIGTERM);
    }
    for (Sign& sign : signs) {
        sign.agent->Wait(30000ms);
        // The reader stops only after the wait for its agent, so output written during shutdown is
        // still drained.
        sign.pty->StopReading();
    }

    std::printf("%d agent%s, one upload each (edition D, %zu frames), all published at once:\n",
                count, count == 1 ? "" : "s", expected.size());
    std::printf("  signs that got the upload byte for byte: %d of %d\n", exact, count);
    // With no exact sign, totals is empty too, and the minimum and maximum below would have no
    // element to point to.
    if (firstFrame.empty()) {
        return false;
    }
    std::printf("  publish to first frame: %s\n", bench::Spread(firstFrame).c_str());
    std::printf("  gap between frame starts (all signs): %s; %zu under 20 ms, %zu over 40 ms\n",
                bench::Spread(gaps).c_str(),
                static_cast<std::size_t>(std::count_if(gaps.begin(), gaps.end(),
                                                       [](double g) { return g < 20; })),
                static_cast<std::size_t>(std::count_if(gaps.begin(), gaps.end(),
                                                       [](double g) { return g > 40; })));
    std::printf("  first to last frame / ideal (%zu x 30 ms): min %.5f, median %.5f, max %.5f\n",
                expected.size() - 1, *std::min_element(totals.begin(), totals.end()),
                Percentile(totals, 0.5), *std::max_element(totals.begin(), totals.end()));
    std::printf("  memory per agent, idle: RSS median %.0f kB, max %.0f kB\n",
                Percentile(idleRss, 0.5), Percentile(idleRss, 1.0));
    std::printf("  memory per agent, after the upload: RSS median %.0f kB, max %.0f kB; "
                "PSS median %.0f kB, max %.0f kB; peak RSS max %.0f kB\n",
                Percentile(rss, 0.5), Percentile(rss, 1.0), Percentile(pss, 0.5),
                Percentile(pss, 1.0), Percentile(peak, 1.0));
    // "Real-time" is printed only if every reader was raised.
    std::printf("  readers %s; CPU busy, all cores, during the uploads: %.0f %%\n",
                raised ? "real-time (SCHED_FIFO)" : "at normal priority", busy);
    return exact == count;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 50;
    bool realtime = true;
    std::string agent;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option lacking its value matches no branch and is ignored, like an unknown one. atoi
        // turns a non-number into 0, which the count check below rejects.
        if (arg == "--agents" && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else if (arg == "--normal-reader") {
            realtime = false;
        } else if (arg == "--" && i + 1 < argc) {
            agent = argv[++i];
        }
    }
    if (agent.empty() || count < 1) {
        std::fprintf(stderr, "Usage: agent_bench [--agents N] [--normal-reader] -- QUILLON_AGENT\n");
        return 2;
    }
    // A writable array, because mkdtemp replaces the X's in place with the name it created.
    char pattern[] = "/tmp/agent-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const fs::path dir = pattern;
    bool ok = false;
    {
        // The inner scope ends the broker's life before its folder is deleted below.
        const TestBroker broker(dir / "broker");
        ok = Run(dir, broker, agent, 1, realtime);
        // Run stands left of && so that the full round takes place even if the single agent
        // failed.
        ok = Run(dir, broker, agent, count, realtime) && ok;
    }
    std::error_code ignored;
    // The error_code overload does not throw on a file system error, so a failed clean-up leaves
    // the exit status to the rounds.
    fs::remove_all(dir, ignored);
    return ok ? 0 : 1;
}
