/*
 * Drives gate entries through the physics of a running level and checks their effect on the crowd,
 * the gate's countdown and label, the pooled burst and the run journal. Load builds a fresh level,
 * then Pass puts a probe into the trigger and out again, or SweepOverCrowd moves the gate across
 * the crowd's own carriers. The journal subscription from SetUp outlives a single Load and keeps
 * appending to counts, so a test that loads several levels has to clear counts first.
 */
#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "core/GameManager.h"
#include "drawing/PoolManager.h"
#include "level/GateFixture.h"
#include "platform/log/RunJournal.h"
#include "platform/render/TextLabel.h"

namespace herd::test {
namespace {

using nlohmann::json;

constexpr float kGateZ = 10.0f;
// Where the probe stands inside the trigger; the trigger's centre is (0, 1, kGateZ).
const glm::vec3 kInside{2.0f, 0.0f, kGateZ};
// Five units short of the gate, far enough to end the contact, so the next move to kInside is a
// new entry.
const glm::vec3 kOutside{2.0f, 0.0f, kGateZ - 5.0f};

// A kinematic body shaped like a carrier, with or without a rider, that the test
// moves in and out of the gate's trigger.
json Probe(const std::string& tag, bool withRider) {
    json probe = {{"name", "Probe"}, {"tag", tag}, {"layer", "Crowd"},
                  {"position", {kOutside.x, kOutside.y, kOutside.z}},
                  {"components",
                   {{{"type", "RigidBody"}, {"isKinematic", true}, {"useGravity", false}},
                    {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.5}, {"center", {0, 0.8, 0}}}}}};
    // The rider makes the carrier count as occupied but is none of the crowd's persons, so a gate
    // that takes persons away leaves it alone.
    if (withRider) probe["children"] = json::array({{{"name", "Rider"}}});
    return probe;
}

class GateColliderTest : public GameTest {
protected:
    void SetUp() override {
        journal = RunJournal::Subscribe([this](const JournalEntry& e) {
            // The value is the signed change in crowd size: 1 for an added person, -1 for a
            // removed one, 0 when the crowd stayed as it was. A missing "count" makes at() throw.
            if (e.kind == "gate") counts.push_back(e.data.at("count"));
        });
    }
    // Ends the subscription while counts still exists: members are destroyed in reverse order, so
    // counts would go before journal, and the callback writes to it.
    void TearDown() override { journal.Reset(); }

    // Without the game manager nobody knows the player crowd.
    void Load(const std::string& type, json gateFields, int crowdSize = 10, json probe = Probe("Player", true),
              bool withGameManager = true) {
        json gate = GateFromTemplate("G", type, {0, 0, kGateZ}, std::move(gateFields));
        json objects = json::array({gate});
        // Passing nullptr as probe gives a null json, and the level then has no probe.
        if (!probe.is_null()) objects.push_back(std::move(probe));
        json level = GateLevel(objects, crowdSize);
        if (!withGameManager) {
            // Relies on the managers being the first object of the level; the size check below
            // fails if no GameManager was found there.
            json& managers = level["objects"][0]["components"];
            const std::size_t before = managers.size();
            for (auto it = managers.begin(); it != managers.end(); ++it)
                if ((*it)["type"] == "GameManager") {
                    managers.erase(it);
                    break;
                }
            ASSERT_EQ(managers.size() + 1, before) << "the level's managers carry a GameManager";
        }
        game.LoadScene(level);
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    }
    Scene& S() { return game.CurrentScene(); }
    Gate& TheGate() { return GateIn(S(), "G"); }
    CrowdController& Crowd() { return CrowdIn(S()); }
    std::string Label() { return S().Find("G/Label")->GetComponent<TextLabel>()->Text(); }
    bool GateShown() { return S().Find("G")->ActiveSelf(); }
    // One entry: into the trigger for a few frames, then back out.
    void Pass() {
        // The probe is placed, not walked, so frames must run at both ends for the physics to
        // notice the entry and then the exit; without the second wait, two calls in a row could
        // count as one entry.
        S().Find("Probe")->GetTransform().SetPosition(kInside);
        game.Frames(3);
        S().Find("Probe")->GetTransform().SetPosition(kOutside);
        game.Frames(3);
    }
    // The gate swept back over the standing crowd, as if the crowd ran through it (load no probe).
    void SweepOverCrowd() {
        SceneObject& gate = *S().Find("G");
        // Steps of 0.1 from z 10 to -10 take about 200 frames and are small against a carrier, so
        // none is jumped over. A hidden gate is no longer moved.
        for (float z = kGateZ; z > -kGateZ; z -= 0.1f) {
            if (gate.ActiveSelf()) gate.GetTransform().SetPosition({0.0f, 0.0f, z});
            game.Frame();
        }
    }
    std::size_t IdleBursts() { return PoolManager::Instance->IdleCount(EPoolObjectTypes::GateParticle); }

    TestGame game;
    JournalSubscription journal;
    std::vector<int> counts;
};

TEST_F(GateColliderTest, AnAddGateAddsOnePersonAheadPerEntryThenDisappears) {
    Load("Add", {{"numGateInteraction", 30}});
    // A crowd is full at SlotCount() - 1 persons. This test ends at 10 + 30 = 40, so 41 keeps a
    // place free even after the last entry.
    ASSERT_GE(Crowd().SlotCount() - 1, 41) << "room for every person this gate adds";
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(GateShown());
        Pass();
        EXPECT_EQ(Crowd().CrowdSize(), 10 + i);
        EXPECT_EQ(TheGate().NumGateInteraction(), 30 - i);
        SceneObject& added = *Crowd().PersonList().back().Get();
        EXPECT_TRUE(added.Name().ends_with(" Add")) << added.Name();
        const glm::vec3 at = added.GetTransform().Position();
        EXPECT_NEAR(at.x, kInside.x, 1e-3f);
        EXPECT_NEAR(at.z, kInside.z + 1.0f, 1e-3f) << "one unit ahead, waiting for its carrier";
        if (i < 30) {
            EXPECT_EQ(Label(), std::to_string(30 - i));
        }
    }
    EXPECT_FALSE(GateShown()) << "used up";
    Pass();
    EXPECT_EQ(Crowd().CrowdSize(), 40) << "a hidden gate adds nobody";
    EXPECT_EQ(counts, std::vector<int>(30, 1));
}

TEST_F(GateColliderTest, AFullCrowdStillCountsDownAndTheGateDisappearsOnSchedule) {
    // Asks for far more persons than fit; the size reached is read back, and the assert below
    // confirms that no slot is left.
    Load("Add", {{"numGateInteraction", 5}}, 1000);
    const int full = Crowd().CrowdSize();
    ASSERT_FALSE(Crowd().IsCrowdHasEmptySlots());
    for (int i = 1; i <= 5; ++i) {
        Pass();
        EXPECT_EQ(TheGate().NumGateInteraction(), 5 - i);
        EXPECT_EQ(Crowd().CrowdSize(), full);
        // The label stays at 5 while the counter falls from 4 to 0, because an entry that adds
        // nobody does not rewrite the text.
        EXPECT_EQ(Label(), "5") << "the last number it showed";
        EXPECT_EQ(GateShown(), i < 5);
    }
    EXPECT_EQ(counts, std::vector<int>(5, 0));
}

TEST_F(GateColliderTest, AMultiplyGatePlacesItsCopiesOneTwoAndThreeUnitsAhead) {
    Load("Multiply", {{"numMultiplier", 3}});
    Pass();
    const auto& persons = Crowd().PersonList();
    ASSERT_EQ(persons.size(), 13u);
    for (int i = 1; i <= 3; ++i) {
        // The ten standing persons hold indexes 0 to 9, so the copies are at 10, 11 and 12, with z
        // 11, 12 and 13.
        SceneObject& copy = *persons[9 + i].Get();
        EXPECT_TRUE(copy.Name().ends_with(" Multi")) << copy.Name();
        EXPECT_NEAR(copy.GetTransform().Position().z, kInside.z + static_cast<float>(i), 1e-3f);
    }
    // The label shows numMultiplier + 1: the person who entered plus three copies.
    EXPECT_EQ(Label(), "4");
    EXPECT_EQ(counts, std::vector<int>{3});
}

TEST_F(GateColliderTest, AMultiplyGateStopsAsSoonAsTheCrowdIsFull) {
    int slots = 0;
    {
        TestGame probe;
        probe.LoadScene(GateLevel(json::array()));
        slots = CrowdIn(probe.CurrentScene()).SlotCount();
    }
    ASSERT_GT(slots, 3);
    // Starts two persons below full: a crowd of slots - 3 takes two copies to reach slots - 1, and
    // the journal shows 2, not the multiplier 3.
    Load("Multiply", {{"numMultiplier", 3}}, slots - 3);
    Pass();
    EXPECT_EQ(Crowd().CrowdSize(), slots - 1) << "two of the three copies fit";
    EXPECT_FALSE(Crowd().IsCrowdHasEmptySlots());
    EXPECT_EQ(counts, std::vector<int>{2});
}

TEST_F(GateColliderTest, ASubtractGateRemovesThePersonOfEveryCarrierThatPasses) {
    Load("Subtract", {{"numGateInteraction", 30}}, 10, nullptr);
    SweepOverCrowd();
    EXPECT_EQ(Crowd().CrowdSize(), 0);
    // Ten entries and no more: a carrier that has lost its person is not counted again, so the
    // counter goes from 30 to 20.
    EXPECT_EQ(counts, std::vector<int>(10, -1)) << "each of the ten persons once";
    EXPECT_EQ(TheGate().NumGateInteraction(), 20);
    EXPECT_EQ(Label(), "20");
}

TEST_F(GateColliderTest, ADivideGateRemovesOnePersonInEveryDividePlusOne) {
    for (int d : {3, 1}) {
        SCOPED_TRACE(d);
        counts.clear();
        // A count of 100 keeps the gate from hiding during the sweep.
        Load("Divide", {{"divideAfterCnt", d}, {"numGateInteraction", 100}}, 13, nullptr);
        EXPECT_EQ(Label(), std::to_string(d + 1));
        SweepOverCrowd();
        ASSERT_GE(counts.size(), 12u);
        int removed = 0;
        for (std::size_t k = 1; k <= counts.size(); ++k) {
            // k counts entries from 1. Given 13 entries, d = 3 removes a person at 4, 8 and 12,
            // leaving 10; d = 1 removes one at the six even entries, leaving 7.
            EXPECT_EQ(counts[k - 1], k % (d + 1) == 0 ? -1 : 0) << "entry " << k;
            removed += counts[k - 1] < 0;
        }
        EXPECT_EQ(Crowd().CrowdSize(), 13 - removed);
    }
}

struct UnchangedCase {
    const char* type;
    bool withGameManager;
    int passes;
};

TEST_F(GateColliderTest, AnEntryThatLeavesThePlayerCrowdAsItWasCountsZero) {
    // No player crowd known, or a rider on the probe that is none of the crowd's persons.
    const UnchangedCase cases[] = {
        {"Add", false, 1}, {"Multiply", false, 1}, {"Subtract", false, 1},
        {"Subtract", true, 1}, {"Divide", true, 2},  // the second entry divides
    };
    for (const UnchangedCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.withGameManager ? "" : " without a player crowd"));
        counts.clear();
        Load(c.type, {{"numGateInteraction", 5}, {"divideAfterCnt", 1}, {"numMultiplier", 3}}, 10,
             Probe("Player", true), c.withGameManager);
        ASSERT_EQ(GameManager::instance.Get() != nullptr, c.withGameManager);
        for (int i = 0; i < c.passes; ++i) Pass();
        EXPECT_EQ(TheGate().NumGateInteraction(), 5 - c.passes) << "every entry was seen";
        EXPECT_EQ(Crowd().CrowdSize(), 10);
        EXPECT_NE(S().Find("Probe/Rider"), nullptr) << "the foreign rider stays on the probe";
        EXPECT_EQ(counts, std::vector<int>(static_cast<std::size_t>(c.passes), 0));
    }
}

struct CountCase {
    const char* type;
    int start;
    int passes;
    bool hiddenAtEnd;
    int crowdChange;
};

TEST_F(GateColliderTest, TheGateHidesExactlyWhenItsCountReachesZero) {
    const CountCase cases[] = {
        {"Add", 1, 1, true, 1},       // applies once, then goes
        {"Add", 0, 3, false, 3},      // 0 or below is never hidden
        {"Add", -2, 2, false, 2},
        {"None", 3, 3, true, 0},      // counts, bursts, changes nothing
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.start));
        counts.clear();
        Load(c.type, {{"numGateInteraction", c.start}});
        for (int i = 0; i < c.passes; ++i) {
            const std::size_t idle = IdleBursts();
            Pass();
            // Needs the burst to be still playing after the six frames of Pass, before it goes
            // back to the pool.
            EXPECT_EQ(IdleBursts() + 1, idle) << "a burst per entry";
        }
        EXPECT_EQ(TheGate().NumGateInteraction(), c.start - c.passes);
        // Hiding depends on the count arriving at 0 after an entry: 1 goes to 0 and hides, while 0
        // runs to -3 and -2 to -4 without meeting it.
        EXPECT_EQ(GateShown(), !c.hiddenAtEnd);
        EXPECT_EQ(Crowd().CrowdSize(), 10 + c.crowdChange);
        EXPECT_EQ(counts.size(), static_cast<std::size_t>(c.passes));
    }
}

TEST_F(GateColliderTest, TheBurstPlaysWhereTheCarrierMeetsTheGate) {
    Load("Add", json::object());
    Pass();
    SceneObject* burst = nullptr;
    SceneObject& holder = *S().Find("Pool/Gates");
    for (int i = 0; i < holder.ChildCount(); ++i)
        if (holder.Child(i)->Name() == ConstantContainer::ObjectDebugNames::PARTICLE_PLAYING) burst = holder.Child(i);
    ASSERT_NE(burst, nullptr);
    // The probe's bounds point nearest the trigger's centre (0, 1, kGateZ).
    const glm::vec3 at = burst->GetTransform().Position();
    // The capsule spans x 1.7 to 2.3, y 0.05 to 1.55 and z 9.7 to 10.3. Clamping the centre (0, 1,
    // 10) into that box gives (1.7, 1, 10).
    EXPECT_NEAR(at.x, kInside.x - 0.3f, 0.01f);
    EXPECT_NEAR(at.y, 1.0f, 0.01f);
    EXPECT_NEAR(at.z, kGateZ, 0.01f);
}

struct IgnoredCase {
    const char* tag;
    bool withRider;
};

TEST_F(GateColliderTest, EmptyCarriersAndNonPlayerObjectsPassUnseen) {
    const IgnoredCase cases[] = {{"Player", false}, {"Untagged", true}, {"Enemy", true}};
    for (const IgnoredCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.withRider ? " with a rider" : " empty"));
        counts.clear();
        // With a count of 1, a single entry that got through would hide the gate.
        Load("Add", {{"numGateInteraction", 1}}, 10, Probe(c.tag, c.withRider));
        const std::size_t idle = IdleBursts();
        Pass();
        Pass();
        EXPECT_EQ(TheGate().NumGateInteraction(), 1);
        EXPECT_TRUE(GateShown());
        EXPECT_EQ(Crowd().CrowdSize(), 10);
        EXPECT_EQ(IdleBursts(), idle);
        EXPECT_TRUE(counts.empty());
    }
}

}  // namespace
}  // namespace herd::test
