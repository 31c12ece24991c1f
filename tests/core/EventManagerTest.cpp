/*
 * Exercises the event lists of EventManager: subscribing, removing, raising, and what happens when
 * listeners change or die in the middle of a raise. A small listener component writes its name
 * into a shared vector when its handler runs, so the order and number of calls can be compared as
 * a list of strings. The event lists are static and outlive a scene, so handlers that no
 * deactivation would remove are taken out by the tests themselves. The last two tests look at the
 * events through the game's own manager components and through the run journal.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/SceneSystem.h"
#include "platform/log/RunJournal.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

// Shared by all listeners; SetUp empties it, or one test's calls would show up in the next.
std::vector<std::string> calls;

// Subscribes its OnWin handler on activation and removes it on deactivation,
// like the game's level components do.
class WinListener : public Component {
public:
    void OnActivated() override { EventManager::OnWin.Subscribe(this, &WinListener::GameEnd); }
    void OnDeactivated() override { EventManager::OnWin.Unsubscribe(this, &WinListener::GameEnd); }
    // Records its name before the optional side effects, which change the very list that is being
    // raised.
    void GameEnd() {
        calls.push_back(name);
        if (auto* other = deactivateOnWin.Get()) other->SetActive(false);
        // Adds one more Late handler per run, so a test that raises twice has to switch this off
        // in between.
        if (subscribeAnotherOnWin) EventManager::OnWin.Subscribe(this, &WinListener::Late);
    }
    void Late() { calls.push_back(name + ":late"); }

    std::string name;
    Handle<SceneObject> deactivateOnWin;
    bool subscribeAnotherOnWin = false;
};

class EventManagerTest : public GameTest {
protected:
    void SetUp() override {
        calls.clear();
        game.LoadScene({{"name", "Events"}, {"objects", nlohmann::json::array()}});
    }
    // The listener is subscribed while it is being added, before its name is set. That works
    // because the name is read only when a handler runs. Creation order is therefore subscription
    // order.
    WinListener& Make(const std::string& name) {
        auto& l = game.CurrentScene().CreateObject(name).AddComponent<WinListener>();
        l.name = name;
        return l;
    }
    TestGame game;
};

TEST_F(EventManagerTest, RaiseWithoutHandlersDoesNothing) {
    EXPECT_EQ(EventManager::OnWin.Snapshot(), nullptr);
    EventManager::WinEvent();
    EXPECT_EQ(EventManager::OnWin.Snapshot(), nullptr) << "an empty list stays absent";
    EXPECT_TRUE(calls.empty());
}

// The explicit subscribe makes the list a, b, a. Removing the last match leaves a, b; removing the
// first would leave b, a, which the second comparison would catch.
TEST_F(EventManagerTest, HandlersRunInSubscriptionOrderOncePerOccurrence) {
    WinListener& a = Make("a");
    Make("b");
    EventManager::OnWin.Subscribe(&a, &WinListener::GameEnd);
    EventManager::WinEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
    calls.clear();
    EventManager::OnWin.Unsubscribe(&a, &WinListener::GameEnd);
    EventManager::WinEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})) << "one unsubscribe removes the last occurrence";
}

TEST_F(EventManagerTest, UnsubscribingWhatIsNotThereChangesNothingAndTheLastRemovalLeavesItAbsent) {
    WinListener& a = Make("a");
    // Held across the call, so equal pointers mean that the list was not replaced.
    auto before = EventManager::OnWin.Snapshot();
    EventManager::OnWin.Unsubscribe(&a, &WinListener::Late);
    EXPECT_EQ(EventManager::OnWin.Snapshot(), before) << "same list, not a copy";
    a.Object().SetActive(false);
    EXPECT_EQ(EventManager::OnWin.Snapshot(), nullptr);
    EventManager::OnWin.Unsubscribe(&a, &WinListener::GameEnd);
    EXPECT_EQ(EventManager::OnWin.Snapshot(), nullptr);
}

// A handler is matched by its component's life token as well as by address and method. The
// successor shares the address and method but has a fresh token. The count goes 1, still 1 after
// the foreign unsubscribe, 2 after the subscribe, and 1 again.
TEST_F(EventManagerTest, AHandlerOfADeadComponentIsNotTheSameAsOneOfANewComponentAtItsAddress) {
    WinListener& a = Make("a");
    EventManager::OnWin.Subscribe(&a, &WinListener::Late);  // nobody removes this one
    Component* address = &a;
    a.Object().Destroy();
    ASSERT_EQ(EventManager::OnWin.Count(), 1u) << "the dead component's handler stays listed";
    EventHandler successor{Handle<Component>(address, std::make_shared<LifeToken>()),
                           static_cast<void (Component::*)()>(&WinListener::Late)};
    EventManager::OnWin.Unsubscribe(successor);
    EXPECT_EQ(EventManager::OnWin.Count(), 1u) << "only the dead component's own handler may remove it";
    EventManager::OnWin.Subscribe(successor);
    EventManager::OnWin.Unsubscribe(successor);
    EXPECT_EQ(EventManager::OnWin.Count(), 1u);
    // The handler still listed belongs to a dead component, so no deactivation will ever remove
    // it.
    EventManager::OnWin.Clear();
}

// While the first raise walks a, b, the current list becomes a's GameEnd and a's Late. The second
// raise uses that new list.
TEST_F(EventManagerTest, ARaiseCallsTheSnapshotItRead) {
    WinListener& a = Make("a");
    WinListener& b = Make("b");
    a.deactivateOnWin = HandleOf(b.Object());
    a.subscribeAnotherOnWin = true;
    EventManager::WinEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}))
        << "b was unsubscribed by a during the raise and still runs; a's new handler waits for the next raise";
    calls.clear();
    a.subscribeAnotherOnWin = false;
    EventManager::WinEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a:late"}));
    a.Object().SetActive(false);
    // OnDeactivated removes GameEnd only, so Late has to be removed by hand.
    EventManager::OnWin.Unsubscribe(&a, &WinListener::Late);
}

// Being unsubscribed during a raise does not stop a handler, as the test above shows, but the
// death of its component does.
TEST_F(EventManagerTest, HandlersOfAComponentDestroyedDuringTheRaiseAreSkipped) {
    WinListener& a = Make("a");
    // Taken while a is alive, to build a matching handler after its death.
    Handle<Component> aHandle = HandleOf(a);
    Make("b");
    EventManager::OnWin.Subscribe(&a, &WinListener::GameEnd);  // a, b, a
    struct Destroyer : Component {
        void Run() { target->Destroy(); }
        SceneObject* target = nullptr;
    };
    auto& d = game.CurrentScene().CreateObject("D").AddComponent<Destroyer>();
    d.target = &a.Object();
    // Put the destroyer first in a fresh list: it destroys a before a's handlers run.
    auto snapshot = EventManager::OnWin.Snapshot();
    // The snapshot stays usable after Clear. The list is rebuilt as D, a, b, a from the same
    // handlers, which still refer to a's life.
    EventManager::OnWin.Clear();
    EventManager::OnWin.Subscribe(&d, &Destroyer::Run);
    for (const EventHandler& h : *snapshot) EventManager::OnWin.Subscribe(h);
    EventManager::WinEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EventManager::OnWin.Unsubscribe(&d, &Destroyer::Run);
    // a went away holding two occurrences and removed one; drop the other.
    EventManager::OnWin.Unsubscribe(
        EventHandler{aHandle, static_cast<void (Component::*)()>(&WinListener::GameEnd)});
}

// Unlike WinListener, these components subscribe when they are created and unsubscribe when
// deactivated, so switching the object off and on leaves all three lists empty.
TEST_F(EventManagerTest, CreationSubscribersStayUnsubscribedAfterReactivation) {
    SceneObject& o = game.CurrentScene().CreateObject("Managers");
    o.AddComponent<GameManager>();
    o.AddComponent<SceneSystem>();
    EXPECT_EQ(EventManager::OnWin.Count(), 1u);
    EXPECT_EQ(EventManager::OnLose.Count(), 1u);
    EXPECT_EQ(EventManager::OnSceneEnd.Count(), 1u);
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(EventManager::OnWin.Count(), 0u);
    EXPECT_EQ(EventManager::OnLose.Count(), 0u);
    EXPECT_EQ(EventManager::OnSceneEnd.Count(), 0u);
}

TEST_F(EventManagerTest, EveryRaiseIsJournalledByNameWithoutAScene) {
    std::vector<std::string> seen;
    JournalSubscription journal = RunJournal::Subscribe([&](const JournalEntry& e) {
        if (e.kind != "event") return;
        EXPECT_EQ(e.scene, nullptr) << "the events hub belongs to the whole process";
        seen.push_back(e.data.at("name"));
    });
    EventManager::SceneStartEvent();
    EventManager::EndLevelPreparationsEndEvent();
    // Ends the subscription, so the win raised next must not appear in the list.
    journal.Reset();
    EventManager::WinEvent();
    EXPECT_EQ(seen, (std::vector<std::string>{"OnSceneStart", "OnEndLevelPreperationsEnd"}));
}

}  // namespace
}  // namespace herd::test
