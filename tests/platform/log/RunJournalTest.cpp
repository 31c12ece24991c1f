/*
 * Checks how journal entries reach their listeners. Write delivers an entry to the subscribed
 * listeners before it returns, in the order they subscribed, and a subscription object keeps its
 * listener attached until it is reset or destroyed. The tests cover moving a subscription,
 * changing the list of listeners during a delivery, listeners that throw, and log lines arriving
 * as entries.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"

namespace herd::test {
namespace {

using nlohmann::json;

// What one listener received, as "kind:value".
struct Received {
    std::vector<std::string> lines;
    // The listener holds a pointer to this object, so the object must stay in place and outlive
    // the subscription. The tests declare it first, which makes it the last to be destroyed.
    RunJournal::Listener Listener() {
        return [this](const JournalEntry& e) { lines.push_back(std::string(e.kind) + ":" + e.data.value("v", "")); };
    }
};

TEST(RunJournal, EveryListenerGetsEveryEntryInOrderUntilItsSubscriptionEnds) {
    Received a, b;
    JournalSubscription first = RunJournal::Subscribe(a.Listener());
    {
        JournalSubscription second = RunJournal::Subscribe(b.Listener());
        RunJournal::Write("x", {{"v", "1"}});
        RunJournal::Write("y", {{"v", "2"}});
    }
    RunJournal::Write("z", {{"v", "3"}});
    EXPECT_EQ(a.lines, (std::vector<std::string>{"x:1", "y:2", "z:3"}));
    EXPECT_EQ(b.lines, (std::vector<std::string>{"x:1", "y:2"})) << "a destroyed subscription hears nothing more";

    // The move hands over the listener, so the old object reports itself inactive and the entry
    // below arrives once, through the new one.
    JournalSubscription moved = std::move(first);
    EXPECT_FALSE(first.Active());
    RunJournal::Write("w", {{"v", "4"}});
    EXPECT_EQ(a.lines.back(), "w:4") << "a moved subscription keeps delivering";
    moved.Reset();
    RunJournal::Write("v", {{"v", "5"}});
    EXPECT_EQ(a.lines.back(), "w:4");
}

TEST(RunJournal, ListenersEndedOrAddedDuringADeliveryAreSafe) {
    Received later, added;
    JournalSubscription laterSub, addedSub, selfSub;
    int selfCalls = 0;
    // The first listener ends itself and the one after it, and subscribes a new one.
    selfSub = RunJournal::Subscribe([&](const JournalEntry&) {
        ++selfCalls;
        // The listener ends its own subscription while it is running, and the lines after this
        // still use its captures. The journal must therefore keep the running function alive until
        // it returns.
        selfSub.Reset();
        laterSub.Reset();
        addedSub = RunJournal::Subscribe(added.Listener());
    });
    laterSub = RunJournal::Subscribe(later.Listener());
    // Entry "a" reaches only the first listener, which by then has replaced itself with the added
    // one; entry "b" reaches only that one.
    RunJournal::Write("a", {{"v", "1"}});
    RunJournal::Write("b", {{"v", "2"}});
    EXPECT_EQ(selfCalls, 1);
    EXPECT_TRUE(later.lines.empty()) << "ended before its turn in the same delivery";
    EXPECT_EQ(added.lines, (std::vector<std::string>{"b:2"})) << "added during a delivery: from the next entry";
}

TEST(RunJournal, AFailingListenerStopsAtItselfAndTheEntryStillReachesTheOthers) {
    Received after;
    // It subscribes first, so it throws before the other listener has its turn. The thrown 42 is
    // no std::exception, so catching only that type would let it escape from Write.
    JournalSubscription failing = RunJournal::Subscribe([](const JournalEntry& e) {
        if (e.kind == "boom") throw std::runtime_error("listener broke");
        if (e.kind == "odd") throw 42;
    });
    JournalSubscription good = RunJournal::Subscribe(after.Listener());
    EXPECT_NO_THROW(RunJournal::Write("boom", {{"v", "1"}}));
    EXPECT_NO_THROW(RunJournal::Write("odd", {{"v", "2"}}));
    EXPECT_EQ(after.lines, (std::vector<std::string>{"boom:1", "odd:2"}));
}

TEST(RunJournal, LogLinesAreJournalledWithTheirLevel) {
    // Keeps the three lines out of the test's output. The switch outlasts this test, so it is
    // turned back on below; the journal gets the lines either way.
    Log::SetStderrEnabled(false);
    std::vector<json> lines;
    JournalSubscription sub = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind == "log") lines.push_back(e.data);
    });
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::SetStderrEnabled(true);
    EXPECT_EQ(lines, (std::vector<json>{{{"level", "info"}, {"text", "one"}},
                                        {{"level", "warning"}, {"text", "two"}},
                                        {{"level", "error"}, {"text", "three"}}}));
}

}  // namespace
}  // namespace herd::test
