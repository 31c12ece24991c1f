// Leaving a scene takes all of it out of the world at once; what the player meets
// next (a retry or an empty screen) must not show that it went in one go.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace herd::test {
namespace {

using nlohmann::json;

constexpr int kSide = 6;  // persons per row
constexpr float kSpacing = 0.62f;
constexpr int kSteps = 60;

// Capsules packed on a floor, each tied to a collider-less kinematic slot nearer the
// middle, so they press together and touch when the scene is left; a trigger among them.
json CrowdScene() {
    json objects = json::array();
    objects.push_back({{"name", "Floor"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {20, 1, 20}}}}}});
    objects.push_back({{"name", "Gate"}, {"components", {{{"type", "SphereCollider"}, {"radius", 1}, {"isTrigger", true}}}}});
    for (int i = 0; i < kSide * kSide; ++i) {
        const float x = (static_cast<float>(i % kSide) - kSide / 2.0f) * kSpacing;
        const float z = (static_cast<float>(i / kSide) - kSide / 2.0f) * kSpacing;
        const std::string n = std::to_string(i);
        objects.push_back({{"name", "Slot" + n},
                           {"position", {x * 0.5f, 0, z * 0.5f}},
                           {"components", {{{"type", "RigidBody"}, {"isKinematic", true}}}}});
        objects.push_back(
            {{"name", "P" + n},
             {"position", {x, 0, z}},
             {"components",
              {{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.5}, {"center", {0, 0.8, 0}}},
               {{"type", "RigidBody"}, {"useGravity", false}, {"freezeRotation", true}},
               {{"type", "ConfigurableJoint"},
                {"connectedBody", "Slot" + n},
                {"xDrive", {{"positionSpring", 10}, {"positionDamper", 1}}},
                {"zDrive", {{"positionSpring", 10}, {"positionDamper", 1}}},
                {"yMotion", "Locked"}}}}});
    }
    return {{"name", "Crowd"}, {"objects", objects}};
}

std::vector<glm::vec3> PersonPositions(Scene& scene) {
    std::vector<glm::vec3> positions;
    for (int i = 0; i < kSide * kSide; ++i) positions.push_back(scene.Find("P" + std::to_string(i))->GetTransform().Position());
    return positions;
}

class SceneDropTest : public GameTest, public ::testing::WithParamInterface<JointSolver> {
protected:
    void UseSolver(TestGame& game) {
        game.GetRuntime().SetPhysics(std::make_unique<PhysicsWorld>(game.GetProject(), PhysicsWorldOptions{GetParam()}));
    }
    // Loaded in a frame of one physics step, as every other frame here.
    static void Load(TestGame& game, const json& scene) {
        game.GetRuntime().LoadSceneData(scene, "crowd.json");
        game.Frame(0.02);
    }
    static PhysicsStats StatsOf(TestGame& game) { return dynamic_cast<PhysicsWorld&>(*game.GetRuntime().Physics()).Stats(); }
};

// Not bit for bit: Bullet's broadphase keeps its counters from the level before, so a
// retry's pairs can come in another order. A body or pair of the old level left in the
// world would push the crowd by decimetres;
// the retry drifts by millimetres.
TEST_P(SceneDropTest, ARetriedCrowdLevelRunsAsFromAFreshStart) {
    TestGame fresh;
    UseSolver(fresh);
    Load(fresh, CrowdScene());
    fresh.Frames(kSteps - 1, 0.02);
    const std::vector<glm::vec3> expected = PersonPositions(fresh.CurrentScene());

    TestGame retried;
    UseSolver(retried);
    Load(retried, CrowdScene());
    retried.Frames(kSteps - 1, 0.02);
    ASSERT_GT(StatsOf(retried).touchingPairs, 0) << "the crowd should be pressing together when it is left";
    Load(retried, CrowdScene());
    retried.Frames(kSteps - 1, 0.02);

    const PhysicsStats stats = StatsOf(retried);
    EXPECT_EQ(stats.bodies, 2 * kSide * kSide);
    EXPECT_EQ(stats.colliders, kSide * kSide + 2);
    EXPECT_EQ(stats.joints, kSide * kSide);
    EXPECT_NEAR(stats.touchingPairs, StatsOf(fresh).touchingPairs, 3);
    const std::vector<glm::vec3> actual = PersonPositions(retried.CurrentScene());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("P" + std::to_string(i));
        ExpectNear(actual[i], expected[i], 0.02f);
    }
}

TEST_P(SceneDropTest, LeavingACrowdLevelLeavesNothingToHitOrTouch) {
    TestGame game;
    UseSolver(game);
    Load(game, CrowdScene());
    game.Frames(kSteps - 1, 0.02);
    ASSERT_TRUE(Raycast(game.CurrentScene(), {0, 5, 0}, {0, -1, 0}).has_value());
    Load(game, {{"name", "Empty"}, {"objects", json::array()}});
    game.Frames(2, 0.02);

    const PhysicsStats stats = StatsOf(game);
    EXPECT_EQ(stats.bodies, 0);
    EXPECT_EQ(stats.colliders, 0);
    EXPECT_EQ(stats.joints, 0);
    EXPECT_EQ(stats.touchingPairs, 0);
    EXPECT_EQ(stats.overlappingPairs, 0);
    for (float x = -2.0f; x <= 2.0f; x += 0.5f)
        EXPECT_FALSE(Raycast(game.CurrentScene(), {x, 0.8f, -5}, {0, 0, 1}, 10.0f).has_value()) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(BothSolvers, SceneDropTest, ::testing::Values(JointSolver::DriveForce, JointSolver::Constraint),
                         [](const auto& info) {
                             return std::string(info.param == JointSolver::DriveForce ? "DriveForce" : "Constraint");
                         });

}  // namespace
}  // namespace herd::test
