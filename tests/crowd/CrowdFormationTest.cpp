/*
 * Tests how a crowd builds its formation and keeps its persons in it. The distributor's points
 * become slots, each slot has a carrier tied to it by a joint, and a person in place is a child of
 * its carrier. Adding takes a free slot and removing sends the person back to the pool, while the
 * slots are kept so that the occupied ones are nearest to the follow body. The fixture records log
 * lines and raised events, so tests can check size, label, log and events together.
 */
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "crowd/CrowdFixture.h"
#include "crowd/RandomDistributor.h"
#include "level/EnemyController.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/TextLabel.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Both recorders are in place before a test makes its game, so messages and events from loading
// are caught as well.
class CrowdFormationTest : public GameTest {
protected:
    void SetUp() override {
        logId = Log::AddListener([this](LogLevel, const std::string& text) { lines.push_back(text); });
        events = RunJournal::Subscribe([this](const JournalEntry& e) {
            if (e.kind == "event") raised.push_back(e.data.at("name"));
        });
    }
    void TearDown() override {
        // The listener holds a pointer to this fixture, so it has to be gone before the fixture is
        // destroyed.
        Log::RemoveListener(logId);
        events.Reset();
    }
    std::string LabelText(CrowdController& crowd) { return crowd.CrowdInfoText()->Text(); }
    // Compares whole strings, so a message counts only if its full text matches.
    int Count(const std::vector<std::string>& list, const std::string& what) {
        return static_cast<int>(std::count(list.begin(), list.end(), what));
    }
    float DistanceFromFollowBody(CrowdController& crowd, const SceneObject* slot) {
        return glm::distance(slot->GetTransform().Position(), crowd.FollowBody()->Position());
    }

    int logId = -1;
    JournalSubscription events;
    std::vector<std::string> lines;
    std::vector<std::string> raised;
};

// A formation of more points than a crowd makes slots for gets its first (middle) points
// only, once said; the persons stay within the slots and the pool, and frames go on.
TEST_F(CrowdFormationTest, AFormationBeyondTheSlotBoundGetsItsFirstPointsOnly) {
    TestGame game;
    // Two limits are reached at once: the region yields more points than the slot bound, and the
    // pool's 60 persons are fewer than the 100 asked for.
    game.LoadScene(CrowdLevel({{"RandomDistributor", {{"sampleRegion", {1000, 1000}}, {"acceptanceRadius", 1000}}},
                               {"CrowdController", {{"initialCrowdSize", 100}}}},
                              60));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    const auto& points = crowd.Object().GetComponent<RandomDistributor>()->PoissonPoints3D();
    // Confirms the premise. With fewer points than the bound, the checks below would say nothing
    // about cutting the formation.
    ASSERT_GT(points.size(), static_cast<std::size_t>(CrowdController::kMaxSlots));
    EXPECT_EQ(crowd.SlotCount(), CrowdController::kMaxSlots);
    // Compaction exchanges slot positions, so the slots stand on the first points in some order.
    auto key = [](glm::vec3 p) { return std::pair{std::lround(p.x * 100.0f), std::lround(p.z * 100.0f)}; };
    std::set<std::pair<long, long>> first;
    // Points are relative to the crowd, so its position is added. Keys are rounded to hundredths,
    // so small float differences do not spoil the match.
    for (int i = 0; i < CrowdController::kMaxSlots; ++i) first.insert(key(crowd.GetTransform().Position() + points[i]));
    int onFirstPoints = 0;
    for (int i = 0; i < crowd.SlotCount(); ++i) onFirstPoints += first.count(key(crowd.Slot(i)->GetTransform().Position()));
    EXPECT_EQ(onFirstPoints, CrowdController::kMaxSlots);
    EXPECT_EQ(crowd.CrowdSize(), 60) << "the pool holds 60";
    EXPECT_EQ(Count(lines, "CROWD: Crowd: CrowdController: the formation has " + std::to_string(points.size()) +
                               " points; only the first 4096 get slots"),
              1);
    EventManager::GameStartEvent();
    game.Frames(5);
    EXPECT_EQ(crowd.SlotCount(), CrowdController::kMaxSlots);
}

TEST_F(CrowdFormationTest, BuildsSlotsAndCarriersAndFillsTheFirstCarriers) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 6}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    const int n = crowd.SlotCount();
    ASSERT_GT(n, 10);
    EXPECT_EQ(crowd.CrowdSize(), 6);
    EXPECT_EQ(LabelText(crowd), "6");
    EXPECT_TRUE(crowd.IsCrowdHasEmptySlots());
    for (int i = 0; i < n; ++i) {
        // Slot i and carrier i belong together by index, as the names Pos_i and SJ_i show. Later
        // tests rely on this to get from a free slot to its carrier.
        SceneObject& slot = *crowd.Slot(i);
        SceneObject& carrier = *crowd.Carrier(i);
        EXPECT_EQ(slot.Name(), "Pos_" + std::to_string(i));
        EXPECT_EQ(carrier.Name(), "SJ_" + std::to_string(i));
        EXPECT_TRUE(slot.GetComponent<RigidBody>()->IsKinematic());
        EXPECT_EQ(carrier.GetComponent<ConfigurableJoint>()->ConnectedBody(), slot.GetComponent<RigidBody>());
        EXPECT_EQ(carrier.Tag(), "Player");
        // The initial persons go to the lowest indices. The layer follows occupancy: a carrier
        // without a person is on the hollow layer.
        const bool filled = i < 6;
        EXPECT_EQ(carrier.ChildCount(), filled ? 1 : 0) << i;
        EXPECT_EQ(game.GetProject().LayerName(carrier.Layer()), filled ? "Crowd" : "CrowdHollow") << i;
    }
    EXPECT_EQ(crowd.EmptyPositions().size() + crowd.FilledPositions().size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(raised == std::vector<std::string>{"OnSceneStart"});
}

// The crowd asks for 1000 persons but takes one fewer than it has slots. The pool still has a
// person to spare afterwards, so it is the slot count and not the pool that sets the limit.
TEST_F(CrowdFormationTest, AtCapacityOneSlotStaysFreeAndAddsAreIgnored) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 1000}}}}, 200));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    const int n = crowd.SlotCount();
    EXPECT_EQ(crowd.CrowdSize(), n - 1);
    EXPECT_EQ(LabelText(crowd), std::to_string(n - 1));
    EXPECT_FALSE(crowd.IsCrowdHasEmptySlots());
    // One slot has nobody, yet the list of free slots is empty. Free and filled slots therefore
    // need not add up to the slot count for a full crowd.
    EXPECT_TRUE(crowd.EmptyPositions().empty()) << "a full start lists no free slot";
    SceneObject* extra = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
    ASSERT_NE(extra, nullptr);
    // The refused person is neither listed nor activated.
    crowd.AddToCrowd(*extra, false);
    EXPECT_EQ(crowd.PersonList().size(), static_cast<std::size_t>(n - 1));
    EXPECT_FALSE(extra->ActiveSelf());
}

// An empty crowd is not by itself a defeat. Losing takes a removal that brings the size down to
// zero, so a start at zero raises neither OnLose nor OnWin.
TEST_F(CrowdFormationTest, AnEmptyStartShowsZeroAndRaisesNothing) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 0}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    EXPECT_EQ(LabelText(crowd), "0");
    EXPECT_EQ(crowd.CrowdSize(), 0);
    game.Frames(5);
    EXPECT_TRUE(raised == std::vector<std::string>{"OnSceneStart"});
    // This person was never a member, and the crowd is already at zero. Treating the call as a
    // removal would raise a false defeat.
    crowd.RemoveFromCrowd(*PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person));
    EXPECT_TRUE(raised == std::vector<std::string>{"OnSceneStart"}) << "removing from an empty crowd does nothing";
}

TEST_F(CrowdFormationTest, MissingDistributorPointsOrPersonsBuildWhatTheyCan) {
    {
        TestGame game;  // no points: the distributor's region is too small for its radius
        game.LoadScene(CrowdLevel({{"RandomDistributor", {{"sampleRegion", {1, 1}}, {"radius", 2}}}}));
        CrowdController& crowd = CrowdIn(game.CurrentScene());
        EXPECT_EQ(crowd.SlotCount(), 0);
        EXPECT_EQ(LabelText(crowd), "0");
        EXPECT_EQ(crowd.CurrentCrowdSize(), 0);
    }
    {
        TestGame game;  // the pool holds fewer persons than the crowd wants
        game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 12}}}}, 4));
        CrowdController& crowd = CrowdIn(game.CurrentScene());
        // The list, both size readings and the label follow the 4 persons the pool could give, not
        // the 12 asked for.
        EXPECT_EQ(crowd.PersonList().size(), 4u);
        EXPECT_EQ(crowd.CurrentCrowdSize(), 4);
        EXPECT_EQ(LabelText(crowd), "4");
        EXPECT_EQ(crowd.CrowdSize(), 4);
    }
}

TEST_F(CrowdFormationTest, AfterAnyRemovalNoFreeSlotIsNearerThanAnOccupiedOne) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 30}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    for (int removal = 0; removal < 12; ++removal) {
        const auto& persons = crowd.PersonList();
        // Steps of 7 through a shrinking list spread the victims over the formation. The indices
        // begin 0, 7, 14, 21, and then 28 mod 26 = 2.
        SceneObject& victim = *persons[static_cast<std::size_t>((removal * 7) % persons.size())];
        // Read before the removal, because that puts the victim back under the pool's holder.
        SceneObject& carrier = *victim.Parent();
        crowd.RemoveFromCrowd(victim);
        // The carrier that lost its person becomes hollow itself. The gap is closed by exchanging
        // slot positions, so no other person has to change carrier.
        EXPECT_EQ(game.GetProject().LayerName(carrier.Layer()), "CrowdHollow");
        // The start values are the extremes for a maximum and a minimum, so the first distance
        // measured replaces them.
        float farthestFilled = 0, nearestFree = 1e9f;
        for (const auto& s : crowd.FilledPositions()) farthestFilled = std::max(farthestFilled, DistanceFromFollowBody(crowd, s));
        for (const auto& s : crowd.EmptyPositions()) nearestFree = std::min(nearestFree, DistanceFromFollowBody(crowd, s));
        // The small margin allows for slots at practically the same distance from the follow body.
        EXPECT_LE(farthestFilled, nearestFree + 1e-5f) << "after removal " << removal;
        EXPECT_FALSE(victim.ActiveSelf());
        EXPECT_EQ(victim.Parent(), PoolManager::Instance->CharacterHolder());
        game.Frame();
    }
    // 30 persons less 12 removals.
    EXPECT_EQ(crowd.CrowdSize(), 18);
    EXPECT_EQ(LabelText(crowd), "18");
}

// The same removal has two meanings. Before the end level it logs a line, hides only the label and
// raises OnLose. After PlayingEndLevelEvent it logs nothing, hides the label's parent and raises
// OnWin.
TEST_F(CrowdFormationTest, LosingTheLastPersonBeforeTheEndLosesAndAfterItWins) {
    for (bool reachedEnd : {false, true}) {
        // Both rounds share one fixture, so the first round's lines and events would otherwise be
        // counted in the second.
        lines.clear();
        raised.clear();
        TestGame game;
        game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 1}}}}));
        CrowdController& crowd = CrowdIn(game.CurrentScene());
        // The label and its parent are looked up while the crowd still has its person; the checks
        // after the removal need both, although one of them is then inactive.
        TextLabel& label = *crowd.CrowdInfoText();
        SceneObject& holder = *label.Object().Parent();
        if (reachedEnd) EventManager::PlayingEndLevelEvent();
        crowd.RemoveFromCrowd(*crowd.PersonList()[0]);
        if (!reachedEnd) {
            EXPECT_EQ(Count(lines, "No person is left"), 1);
            EXPECT_FALSE(label.Object().ActiveSelf());
            EXPECT_TRUE(holder.ActiveSelf());
            EXPECT_EQ(Count(raised, "OnLose"), 1);
            EXPECT_EQ(Count(raised, "OnWin"), 0);
        } else {
            EXPECT_EQ(Count(lines, "No person is left"), 0);
            EXPECT_FALSE(holder.ActiveSelf());
            EXPECT_EQ(Count(raised, "OnWin"), 1);
            EXPECT_EQ(Count(raised, "OnLose"), 0);
        }
        // The text is brought to zero in both cases, even though the label is no longer shown.
        EXPECT_EQ(label.Text(), "0");
    }
}

TEST_F(CrowdFormationTest, TheJournalHearsEachSizeChangeAsItHappensBeforeTheEndItBrings) {
    std::vector<std::string> journal;
    // Sizes, events and log lines go into one list, so the comparison also checks their order
    // relative to each other. The fixture's separate lists could not show that a size change comes
    // before the event it causes.
    JournalSubscription sub = RunJournal::Subscribe([&](const JournalEntry& e) {
        const json& d = e.data;
        if (e.kind == "crowdSize")
            journal.push_back("size " + d.at("crowd").get<std::string>() + " " + d.at("type").get<std::string>() +
                              " " + std::to_string(d.at("size").get<int>()));
        else if (e.kind == "event")
            journal.push_back("event " + d.at("name").get<std::string>());
        else if (e.kind == "log")
            journal.push_back("log " + d.at("text").get<std::string>());
    });
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 2}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);
    const std::vector<std::string> expected{
        "size Crowd Player 0",                        // made, before the level starts
        "event OnSceneStart", "size Crowd Player 2",  // the initial fill as one change
        "size Crowd Player 1", "size Crowd Player 0", "log No person is left", "event OnLose"};
    EXPECT_EQ(journal, expected);
}

TEST_F(CrowdFormationTest, AnEnemyCrowdThatEmptiesEndsItsChaseWithoutABroadcast) {
    TestGame game;
    json overrides = {{"CrowdController", {{"crowdType", "Enemy"}, {"initialCrowdSize", 2}}}};
    json level = CrowdLevel(overrides, 60, json::array(), "EnemyGroup");
    // Index 3 is EnemyGroup and its first child is the crowd, so the EnemyController is added to
    // the crowd object itself and not to the group.
    level["objects"][3]["children"][0]["components"] = {{{"type", "EnemyController"}}};
    game.LoadScene(level);
    CrowdController& crowd = CrowdIn(game.CurrentScene(), "EnemyGroup/Crowd");
    EXPECT_EQ(game.GetProject().LayerName(crowd.Carrier(0)->Layer()), "EnemyCrowd");
    EXPECT_EQ(crowd.Carrier(0)->Tag(), "Enemy");
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);
    // One person is still left, so the group must stay active; only the next removal switches it
    // off.
    EXPECT_TRUE(game.CurrentScene().Find("EnemyGroup")->ActiveSelf());
    crowd.RemoveFromCrowd(*crowd.PersonList()[0]);
    EXPECT_FALSE(game.CurrentScene().Find("EnemyGroup")->ActiveSelf());
    // The scene start is the sole event. An enemy crowd that runs empty raises neither OnWin nor
    // OnLose, which here belong to the player's crowd.
    EXPECT_TRUE(raised == std::vector<std::string>{"OnSceneStart"});
}

TEST_F(CrowdFormationTest, AnAddedPersonWaitsUntilItsCarrierCatchesUpThenFliesForThreeQuarters) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 5}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    game.Frames(30);  // let the springs settle
    // The first free slot is the one the next added person gets, so its carrier can be watched
    // from before the add.
    SceneObject& slot = *crowd.EmptyPositions().front();
    // "Pos_" has four characters, so "Pos_17" gives 17, which is also the index of the carrier.
    int index = std::stoi(slot.Name().substr(4));
    SceneObject& carrier = *crowd.Carrier(index);
    SceneObject& person = *PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
    // One unit further along z than the carrier, which the crowd treats as ahead, so the flight
    // has to wait.
    const glm::vec3 ahead = carrier.GetTransform().Position() + glm::vec3(0, 0, 1);
    person.GetTransform().SetPosition(ahead);
    crowd.AddToCrowd(person, false);
    EXPECT_TRUE(person.ActiveSelf());
    // Size, label and carrier layer change inside the add, long before the person arrives. The
    // slot is thus taken while the person is still on its way.
    EXPECT_EQ(crowd.CrowdSize(), 6) << "a member at once";
    EXPECT_EQ(LabelText(crowd), "6");
    EXPECT_EQ(game.GetProject().LayerName(carrier.Layer()), "Crowd");
    // Sixty frames are one second, longer than a whole flight of 0.75 seconds, so an unchanged
    // position means that the flight has not begun.
    game.Frames(60);
    EXPECT_EQ(person.GetTransform().Position(), ahead) << "waits while ahead of its carrier";
    EXPECT_NE(person.Parent(), &carrier);
    // Put the person behind its carrier: the flight starts at the next end of frame.
    person.GetTransform().SetPosition(carrier.GetTransform().Position() - glm::vec3(0, 0, 0.5f));
    int frames = 0;
    // Becoming the carrier's child marks the end of the flight. The limit of 100 frames stops the
    // loop if that never happens.
    while (person.Parent() != &carrier && frames < 100) {
        game.Frame();
        ++frames;
    }
    // 0.75 times 60 is 45 frames, and the margin of 2 covers the frames at which the flight starts
    // and ends.
    EXPECT_NEAR(frames, 45, 2) << "0.75 s at 60 frames per second";
    EXPECT_EQ(person.GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(CrowdFormationTest, APersonBehindItsCarrierStartsItsFlightAtOnce) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 5}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    SceneObject& person = *PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
    // Five units behind the crowd's own position, so there is no wait for a carrier to catch up.
    const glm::vec3 start = crowd.GetTransform().Position() + glm::vec3(0, 0, -5);
    person.GetTransform().SetPosition(start);
    crowd.AddToCrowd(person, false);
    // No frame has run since the add, so the change of position can only come from the add itself.
    EXPECT_NE(person.GetTransform().Position(), start) << "the first flight step ran inside the add";
}

// Carrier 0 holds a person and the other one is the next in line for an add, so one broken joint
// tests removal and the other tests adding.
TEST_F(CrowdFormationTest, ABrokenJointIsSkippedWhenAddingAndItsPersonCanStillBeRemoved) {
    TestGame game;
    game.LoadScene(CrowdLevel({{"CrowdController", {{"initialCrowdSize", 3}}}}));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    SceneObject& nearestFree = *crowd.EmptyPositions().front();
    int freeIndex = std::stoi(nearestFree.Name().substr(4));
    // Two joints break for real: a tiny break force and a pull on their slots.
    for (int i : {freeIndex, 0}) {
        // With so small a break force, moving the slot one unit away is enough for the pull on the
        // joint to break it.
        crowd.Carrier(i)->GetComponent<ConfigurableJoint>()->SetBreakForce(1e-4f);
        crowd.Slot(i)->GetTransform().SetPosition(crowd.Slot(i)->GetTransform().Position() + glm::vec3(0, 0, 1));
    }
    game.Frame(0.02);
    // The checks below mean something only if both joints really broke, so the test stops here
    // otherwise.
    ASSERT_TRUE(crowd.Carrier(freeIndex)->GetComponent<ConfigurableJoint>()->IsBroken());
    ASSERT_TRUE(crowd.Carrier(0)->GetComponent<ConfigurableJoint>()->IsBroken());
    SceneObject& person = *PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Person);
    person.GetTransform().SetPosition(crowd.GetTransform().Position() - glm::vec3(0, 0, 3));
    crowd.AddToCrowd(person, false);
    // The add still succeeds and the size goes from 3 to 4, because the person is given a
    // different slot.
    EXPECT_EQ(crowd.CrowdSize(), 4);
    const std::vector<SceneObject*> filled = crowd.FilledPositions();
    EXPECT_TRUE(std::none_of(filled.begin(), filled.end(), [&](const SceneObject* s) { return s == &nearestFree; }))
        << "the slot whose carrier broke loose gets nobody";
    // The person is still a child of its carrier after the joint broke, and removing it brings the
    // size back from 4 to 3.
    SceneObject& rider = *crowd.Carrier(0)->Child(0);
    crowd.RemoveFromCrowd(rider);
    EXPECT_EQ(crowd.CrowdSize(), 3);
    EXPECT_FALSE(rider.ActiveSelf());
}

}  // namespace
}  // namespace herd::test
