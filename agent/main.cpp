// quillon-agent: keeps one sign's text in step with an MQTT broker.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "AgentCommandLine.h"
#include "ApplicationTexts.h"
#include "BrokerLink.h"
#include "Credentials.h"
#include "SignKeeper.h"
#include "Startup.h"
#include "Status.h"
#include "StopRelay.h"
#include "StopSignals.h"
#include "Terminal.h"
#include "TextMailbox.h"

namespace {

using namespace std::chrono_literals;

// The exit status tells the causes apart: 2 for a bad command line, credentials file or link
// setup, 3 when the broker refused the agent, 1 for any other Exception.
constexpr int kExitFailed = 1;
constexpr int kExitBadSetup = 2;
constexpr int kExitRefused = 3;
constexpr int kStandardError = 2;
// How long the agent waits, when stopped, for the broker to take its "offline".
constexpr auto kFinishWait = 5s;

std::mutex logLock;

// One line on standard error (the journal, under systemd), whichever thread writes it.
void Say(const std::string& message) {
    // The main thread and the broker link both log through Say; the lock keeps their lines from
    // mixing.
    const std::lock_guard lock(logLock);
    sendtool::WriteLine(kStandardError, "quillon-agent: " + OneLineText(message));
}

// Builds the parts in the order their references need: the mailbox, then the link that fills it,
// then the keeper that publishes through the link. Link and keeper need each other, so the link's
// last will reaches the keeper through a pointer that is set before Start.
int Run(const agent::AgentOptions& options) {
    std::optional<agent::Credentials> credentials;
    if (!options.credentialsFile.empty()) {
        try {
            credentials = agent::ReadCredentials(options.credentialsFile);
        } catch (const Exception& e) {
            Say(e.Message());
            return kExitBadSetup;
        }
    }

    const sendtool::StopSignals stop;
    agent::TextMailbox mailbox;
    agent::SignKeeper* keeper = nullptr;  // set before the link starts
    agent::BrokerSettings settings{options.broker, options.clientId, credentials,
                                   options.caFile, options.topic + "/text",
                                   options.topic + "/status"};
    agent::BrokerLink::Events events{
        .text = [&](std::string payload) { mailbox.Put(agent::Receive(std::move(payload))); },
        .refused =
            [&](const std::string& message) {
                Say(message);
                // This wakes the keeper's loop, whose Run then returns End::Failed, and the
                // program ends with kExitRefused.
                mailbox.Fail(message);
            },
        .will = [&] { return agent::StatusJson(keeper->Offline("the agent lost its connection")); },
        .log = Say};
    // Optional, so that it can be built inside the try and ended by hand before the keeper goes.
    std::optional<agent::BrokerLink> link;
    try {
        link.emplace(settings, events);
    } catch (const Exception& e) {
        Say(e.Message());
        return kExitBadSetup;
    }
    agent::SignKeeper signKeeper(
        options.sign, mailbox, stop,
        [&](const agent::Status& status) { link->Publish(agent::StatusJson(status)); }, Say);
    keeper = &signKeeper;
    // Declared last and so destroyed first: its thread is joined while the signals and the mailbox
    // it refers to still exist.
    const agent::StopRelay relay(stop, mailbox);
    link->Start();

    int status = 0;
    // After a refusal no "offline" is handed to the link; after a stop it is, and if it is late
    // that is logged while the exit status stays 0.
    if (signKeeper.Run() == agent::SignKeeper::End::Failed) {
        status = kExitRefused;
    } else if (!link->Finish(agent::StatusJson(signKeeper.Offline("the agent was stopped")),
                             std::chrono::steady_clock::now() + kFinishWait)) {
        Say("the status \"offline\" did not reach the broker in time");
    }
    // Left to the end of the scope, the link would go after the keeper, which was declared later.
    link.reset();  // its thread asks the keeper for the last will
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const agent::AgentCommandLine line =
        agent::ParseAgentCommandLine(sendtool::StartProgram(argc, argv));
    switch (line.action) {
        case agent::AgentCommandLine::Action::Help:
            std::fputs(agent::AgentHelpText().c_str(), stdout);
            return 0;
        case agent::AgentCommandLine::Action::Refuse:
            Say(line.error);
            std::fputs(agent::AgentUsageLine().c_str(), stderr);
            std::fputs("Try 'quillon-agent --help' for more.\n", stderr);
            return kExitBadSetup;
        case agent::AgentCommandLine::Action::Run:
            break;
    }
    // Catches what Run does not handle itself, such as the relay's Exception when the system
    // refuses a pipe.
    try {
        return Run(line.options);
    } catch (const Exception& e) {
        Say(ErrorDisplayText(e.Message()));
        return kExitFailed;
    }
}
