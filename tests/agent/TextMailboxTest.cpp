// Where texts wait for the sign: the newest goes next, the ones it replaced are counted; a stop
// or a failure wakes the waiting loop at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Backoff.h"
#include "SignKeeper.h"
#include "TextMailbox.h"

namespace {

using namespace std::chrono_literals;
using agent::IncomingText;
using agent::TextMailbox;
using Kind = TextMailbox::Turn::Kind;

// Drives a TextMailbox as the agent's loops would: payloads go through agent::Receive, which adds
// the hash and any refusal, then into Put, and Next hands out one turn at a time. A turn is a
// text, a timeout, a failure or a stop, and a text turn also carries the count and hashes of the
// texts it replaced. The tests also cover the note made from those skips and the Backoff that
// spaces out repeated attempts.
IncomingText Text(const std::string& payload) {
    return agent::Receive(payload);
}

TEST(TextMailbox, TheNewestWaitingTextGoesNextAndTheOthersAreCountedAsSkipped) {
    TextMailbox mailbox;
    mailbox.Put(Text("first"));
    mailbox.Put(Text("second"));
    mailbox.Put(Text("third"));
    // No deadline is given, yet this returns at once because texts are waiting. Of the three put
    // in, one is handed out and two are skipped, their hashes listed oldest first.
    TextMailbox::Turn turn = mailbox.Next(std::nullopt);
    ASSERT_EQ(turn.kind, Kind::Text);
    EXPECT_EQ(turn.text.payload, "third");
    EXPECT_EQ(turn.skipped, 2u);
    EXPECT_EQ(turn.skippedSha256,
              (std::vector<std::string>{Text("first").sha256, Text("second").sha256}));

    // Nothing more waits: the deadline ends the wait, and nothing is counted twice.
    turn = mailbox.Next(std::chrono::steady_clock::now() + 10ms);
    EXPECT_EQ(turn.kind, Kind::TimedOut);
    mailbox.Put(Text("fourth"));
    turn = mailbox.Next(std::nullopt);
    EXPECT_EQ(turn.text.payload, "fourth");
    // The count starts again after each text handed out, so the two skipped earlier do not return
    // here.
    EXPECT_EQ(turn.skipped, 0u);
}

TEST(TextMailbox, NamesTheFirstSkippedTextsAndCountsTheRest) {
    TextMailbox mailbox;
    // Puts in 21 texts, 0 to 20, so that 20 are replaced.
    for (int i = 0; i <= 20; ++i) {
        mailbox.Put(Text("text " + std::to_string(i)));
    }
    const TextMailbox::Turn turn = mailbox.Next(std::nullopt);
    EXPECT_EQ(turn.text.payload, "text 20");
    EXPECT_EQ(turn.skipped, 20u);
    // The list of hashes stops at kNamedSkips while the count goes on, which keeps a long backlog
    // from growing the list.
    EXPECT_EQ(turn.skippedSha256.size(), TextMailbox::kNamedSkips);
    // The rest is the count less the names given: 20 - 2 = 18.
    EXPECT_EQ(agent::SkippedNote(turn.skipped, {"a", "b"}),
              "skipped 20 older texts that came during the last upload: a, b and 18 more");
    EXPECT_EQ(agent::SkippedNote(1, {"a"}),
              "skipped 1 older text that came during the last upload: a");
    EXPECT_EQ(agent::SkippedNote(0, {}), "");
}

TEST(TextMailbox, ARefusedPayloadKeepsOnlyItsHashAndWhy) {
    // One byte over the longest payload taken.
    const IncomingText refused = Text(std::string(16385, 'x'));
    EXPECT_TRUE(refused.payload.empty());
    // 32 bytes of SHA-256 in hex; a refused text can still be named by its hash.
    EXPECT_EQ(refused.sha256.size(), 64u);
    ASSERT_TRUE(refused.refusal);
    EXPECT_FALSE(Text("fine").refusal);
}

TEST(TextMailbox, AStopOrAFailureFromAnotherThreadWakesTheWaitAndComesBeforeAnyText) {
    TextMailbox mailbox;
    std::thread stopper([&] {
        // Gives the main thread time to start waiting. The result is the same if it has not, since
        // a failure comes before any text.
        std::this_thread::sleep_for(20ms);
        mailbox.Fail("refused");
        mailbox.Put(Text("late"));
    });
    TextMailbox::Turn turn = mailbox.Next(std::nullopt);
    // After the join "late" is certainly in the mailbox, so the stop below is tested against a
    // waiting text.
    stopper.join();
    EXPECT_EQ(turn.kind, Kind::Failed);
    EXPECT_EQ(turn.failure, "refused");
    mailbox.Stop();
    EXPECT_EQ(mailbox.Next(std::nullopt).kind, Kind::Stopped);
}

TEST(Backoff, DoublesUpToTheLongestAndStartsOverAfterASuccess) {
    agent::Backoff backoff(1s, 60s);
    std::vector<long long> waits;
    for (int i = 0; i < 9; ++i) {
        waits.push_back(std::chrono::duration_cast<std::chrono::seconds>(backoff.Next()).count());
    }
    // Doubling 32 would give 64, which is cut to the longest wait of 60 and stays there.
    EXPECT_EQ(waits, (std::vector<long long>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
    backoff.Reset();
    EXPECT_EQ(backoff.Next(), 1s);
}

}  // namespace
