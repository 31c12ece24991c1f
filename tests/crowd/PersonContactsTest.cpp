#include <algorithm>

#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "crowd/ContactsFixture.h"
#include "platform/log/Log.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"
#include "support/TestComponents.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Capsules of radius 0.3 whose axes are this far apart overlap by 0.1 m.
constexpr float kTouching = 0.5f;

// A standing enemy crowd of `size` persons, far from the player crowd until a test
// moves one of its carriers; its group records its own deactivation.
json EnemyGroup(int size) {
    return {{"template", "EnemyCrowd"},
            {"name", "Enemy"},
            {"position", {30, 0, 0}},
            {"components", {{{"type", "Recorder"}, {"label", "EnemyGroup"}}}},
            {"overrides", {{"Crowd:CrowdController", {{"initialCrowdSize", size}}}}}};
}

class PersonContactsTest : public GameTest {
protected:
    void SetUp() override {
        HookLog().clear();
        journal = RunJournal::Subscribe([](const JournalEntry& e) {
            if (e.kind == "crowdSize")
                HookLog().push_back("size:" + e.data.at("type").get<std::string>() + ":" +
                                    std::to_string(e.data.at("size").get<int>()));
            if (e.kind == "event") HookLog().push_back("event:" + e.data.at("name").get<std::string>());
        });
    }
    void TearDown() override { journal.Reset(); }

    // What happened since the last clear: size changes, events and the enemy group's end.
    static std::vector<std::string> Happenings() {
        std::vector<std::string> seen;
        for (const std::string& entry : HookLog())
            if (entry.starts_with("size:") || entry.starts_with("event:") || entry == "EnemyGroup:Deactivated")
                seen.push_back(entry);
        return seen;
    }
    static std::vector<SceneObject*> Playing(Scene& scene) {
        std::vector<SceneObject*> playing;
        SceneObject& hits = *scene.Find("Pool/Hits");
        for (int i = 0; i < hits.ChildCount(); ++i)
            if (hits.Child(i)->Name() == ConstantContainer::ObjectDebugNames::PARTICLE_PLAYING)
                playing.push_back(hits.Child(i));
        return playing;
    }
    static CrowdController& Enemy(Scene& scene) { return CrowdIn(scene, "Enemy/Crowd"); }

    JournalSubscription journal;
};

TEST_F(PersonContactsTest, AnEnemyContactCancelsOnePersonOfEachCrowdEnemyFirstWithOneBurst) {
    struct Case {
        int player, enemy, bursts;
        std::vector<std::string> happenings;
    };
    const Case cases[] = {
        {2, 2, 5, {"size:Enemy:1", "size:Player:1"}},
        // The enemy's last person ends the enemy before the player's person goes.
        {2, 1, 5, {"size:Enemy:0", "EnemyGroup:Deactivated", "size:Player:1"}},
        // ... and when that was the player's last one too, the level is lost after it.
        {1, 1, 5, {"size:Enemy:0", "EnemyGroup:Deactivated", "size:Player:0", "event:OnLose"}},
        // No burst left: the persons cancel all the same.
        {2, 2, 0, {"size:Enemy:1", "size:Player:1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "player " << c.player << ", enemy " << c.enemy << ", bursts " << c.bursts);
        TestGame game;
        game.LoadScene(
            ContactLevel({{"CrowdController", {{"initialCrowdSize", c.player}}}}, c.bursts, {EnemyGroup(c.enemy)}));
        Scene& scene = game.CurrentScene();
        CrowdController& player = CrowdIn(scene);
        SceneObject& own = *player.Carrier(0);
        SceneObject& enemy = *Enemy(scene).Carrier(0);
        ASSERT_EQ(own.ChildCount(), 1);
        ASSERT_EQ(enemy.ChildCount(), 1);

        HookLog().clear();
        PlaceBeside(enemy, own, {kTouching, 0, 0});
        const glm::vec3 between = own.GetTransform().Position() + glm::vec3(kTouching / 2, 0, 0);
        game.Frame(0.02);

        EXPECT_EQ(Happenings(), c.happenings);
        EXPECT_EQ(own.ChildCount(), 0);
        EXPECT_EQ(enemy.ChildCount(), 0);
        EXPECT_EQ(player.CrowdSize(), c.player - 1);
        if (c.bursts == 0) continue;
        const std::vector<SceneObject*> playing = Playing(scene);
        EXPECT_EQ(playing.size(), 1u) << "one burst per contact";
        for (SceneObject* burst : playing) {
            const glm::vec3 at = burst->GetTransform().Position();
            EXPECT_NEAR(at.x, between.x, 0.15f) << "midway between the two capsules";
            EXPECT_NEAR(at.z, between.z, 0.15f);
            EXPECT_GT(at.y, between.y - 0.1f);
            EXPECT_LT(at.y, between.y + 1.7f) << "within the capsules' height";
        }
    }
}

TEST_F(PersonContactsTest, TwoCarriersTouchingOneEnemyCarrierInOneStepCancelOnePairOnly) {
    TestGame game;
    game.LoadScene(ContactLevel({{"CrowdController", {{"initialCrowdSize", 2}}}}, 5, {EnemyGroup(2)}));
    Scene& scene = game.CurrentScene();
    CrowdController& player = CrowdIn(scene);
    SceneObject& first = *player.Carrier(0);
    SceneObject& second = *player.Carrier(1);
    SceneObject& enemy = *Enemy(scene).Carrier(0);
    // The two player carriers 1 m apart (not touching each other), the enemy between them.
    PlaceBeside(second, first, {2 * kTouching, 0, 0});
    PlaceBeside(enemy, first, {kTouching, 0, 0});
    HookLog().clear();
    game.Frame(0.02);

    EXPECT_EQ(Happenings(), (std::vector<std::string>{"size:Enemy:1", "size:Player:1"}));
    EXPECT_EQ(first.ChildCount() + second.ChildCount(), 1) << "the second contact found the enemy carrier empty";
    EXPECT_EQ(Enemy(scene).CrowdSize(), 1);
    EXPECT_EQ(Playing(scene).size(), 1u);

    // The emptied carriers no longer touch anybody: further steps change nothing.
    HookLog().clear();
    game.Frames(10, 0.02);
    EXPECT_TRUE(Happenings().empty());
}

// An object of the end-of-level run as the contacts expect it: tagged "EndLevel", a
// solid collider, and a mesh renderer that stays off until a person touches it.
json EndLevelObject() {
    return {{"name", "Step"},
            {"tag", "EndLevel"},
            {"position", {0, 0.5, 20}},
            {"components",
             {{{"type", "BoxCollider"}, {"size", {4, 1, 1}}},
              {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"enabled", false}}}}};
}

TEST_F(PersonContactsTest, AnEndLevelObjectIsRevealedAndUsesUpExactlyOnePerson) {
    TestGame game;
    game.LoadScene(ContactLevel({{"CrowdController", {{"initialCrowdSize", 4}}}}, 0, {EndLevelObject()}));
    Scene& scene = game.CurrentScene();
    CrowdController& player = CrowdIn(scene);
    SceneObject& step = *scene.Find("Step");
    ASSERT_FALSE(step.GetComponent<MeshRenderer>()->Enabled());
    // Two occupied carriers meet it in the same step, a third in a later one.
    PlaceBeside(*player.Carrier(0), step, {-1, -0.5f, -0.75f});
    PlaceBeside(*player.Carrier(1), step, {1, -0.5f, -0.75f});
    HookLog().clear();
    game.Frame(0.02);
    EXPECT_EQ(Happenings(), std::vector<std::string>{"size:Player:3"});
    EXPECT_TRUE(step.GetComponent<MeshRenderer>()->Enabled()) << "revealed";
    EXPECT_FALSE(step.GetComponent<BoxCollider>()->Enabled()) << "nothing touches it again";
    EXPECT_EQ(player.Carrier(0)->ChildCount() + player.Carrier(1)->ChildCount(), 1);

    PlaceBeside(*player.Carrier(2), step, {0, -0.5f, -0.2f});
    game.Frames(5, 0.02);
    EXPECT_EQ(player.CrowdSize(), 3);
}

TEST_F(PersonContactsTest, AnEmptyCarrierChangesNothing) {
    TestGame game;
    game.LoadScene(
        ContactLevel({{"CrowdController", {{"initialCrowdSize", 0}}}}, 5, {EnemyGroup(2), EndLevelObject()}));
    Scene& scene = game.CurrentScene();
    CrowdController& player = CrowdIn(scene);
    SceneObject& empty = *player.Carrier(0);
    ASSERT_EQ(empty.ChildCount(), 0);
    // An empty carrier touches no crowd layer, but it does touch the end-level object.
    PlaceBeside(empty, *scene.Find("Step"), {0, -0.5f, -0.75f});
    PlaceBeside(*Enemy(scene).Carrier(0), empty, {kTouching, 0, 0});
    HookLog().clear();
    game.Frames(3, 0.02);
    EXPECT_TRUE(Happenings().empty());
    EXPECT_TRUE(scene.Find("Step")->GetComponent<BoxCollider>()->Enabled());
    EXPECT_FALSE(scene.Find("Step")->GetComponent<MeshRenderer>()->Enabled());
    EXPECT_TRUE(Playing(scene).empty());
}

}  // namespace
}  // namespace herd::test
