/*
 * Changes objects' transforms, sizes, layers and enabled flags, runs physics steps, and checks the
 * outcome through body positions, ray distances, collider bounds and recorded events. What is
 * written to components reaches the physics world at a step, so the tests arrange, call Steps and
 * then measure; collider bounds are the exception and are read straight away. The last test leaves
 * the fixture's scene alone: it builds one heap in two separate games, runs both and compares the
 * results exactly.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"

namespace herd::test {
namespace {

constexpr float kEndless = std::numeric_limits<float>::infinity();
const LayerMask kAll{0xFFFFFFFFu};

class PlacementTest : public PhysicsTest {
protected:
    // Distance along +x from x = -10 at height 0 to the first collider.
    std::optional<float> DistanceAlongX(float y = 0.0f, LayerMask mask = kAll) {
        // Rays start ten units left of the origin, so a surface at x reads as x + 10: a ball of
        // radius 0.5 at the origin gives 9.5. A miss comes back as nullopt, which is why callers
        // check has_value or use value_or.
        auto hit = Raycast(scene, {-10, y, 0}, {1, 0, 0}, kEndless, mask, TriggerHits::Ignore);
        return hit ? std::optional<float>(hit->distance) : std::nullopt;
    }
};

TEST_F(PlacementTest, MovingTheParentOfADynamicBodyMovesItBeforeTheNextStep) {
    SceneObject& parent = Object("Parent", {0, 0, 0});
    SceneObject& child = Object("Child", {0, 0, 0}, &parent);
    RigidBody& body = Ball(child, 0.5f);
    // This step brings the body into the world at the origin, so the parent's move below shifts a
    // body that already exists.
    Steps(1);
    parent.GetTransform().SetPosition({5, 0, 0});
    Steps(1);
    ExpectNear(body.Position(), {5, 0, 0}, 1e-4f);
    // The jump must not count as motion: 5 m in one step of 0.02 s would read as 250 m/s.
    ExpectNear(body.Velocity(), {0, 0, 0}, 1e-4f);
    ASSERT_TRUE(DistanceAlongX().has_value());
    EXPECT_NEAR(*DistanceAlongX(), 14.5f, 0.01f) << "the body itself moved, not only its transform";
}

TEST_F(PlacementTest, AKinematicChildOfAMovingParentPushesADynamicBody) {
    SceneObject& carrier = Object("Carrier", {0, 0, 0});
    SceneObject& slot = Object("Slot", {0, 0, 0}, &carrier);
    slot.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    slot.AddComponent<RigidBody>().SetKinematic(true);
    SceneObject& ball = Object("Ball", {0, 0, 1.2f});
    RigidBody& body = Ball(ball, 0.5f);
    // The box front starts at 0.5 and the ball's near side at 0.7, so contact comes about step 5.
    // The carrier ends at z = 2, which puts the ball's centre near 3 or beyond.
    for (int i = 1; i <= 50; ++i) {
        carrier.GetTransform().SetPosition({0, 0, 0.04f * static_cast<float>(i)});  // 2 m/s
        Steps(1);
    }
    EXPECT_GT(body.Position().z, 2.9f) << "pushed ahead of the box front at z = 2.5";
    EXPECT_GT(body.Velocity().z, 1.0f);
}

// Colliders without a body rest among the fixed ones once they stand still; moved
// later, rays, resting bodies and resting kinematic bodies still meet them there.
TEST_F(PlacementTest, AStaticColliderMovedAfterStandingStillIsMetWhereItWent) {
    SceneObject& wall = Object("Wall", {0, 0, 10});
    wall.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    Record(wall);
    SceneObject& gate = Object("Gate", {0, 0, -10});
    gate.AddComponent<BoxCollider>().SetTrigger(true);
    Record(gate);
    SceneObject& ball = Object("Ball", {0, 0, 0});
    Ball(ball, 0.5f);
    Record(ball);
    SceneObject& post = Object("Post", {5, 0, 0});
    post.AddComponent<SphereCollider>().SetRadius(0.5f);
    post.AddComponent<RigidBody>().SetKinematic(true);
    Record(post);
    Steps(10);
    EXPECT_TRUE(TakeLog().empty());

    wall.GetTransform().SetPosition({3, 0, 0});
    Steps(1);
    ASSERT_TRUE(DistanceAlongX().has_value());
    EXPECT_NEAR(*DistanceAlongX(), 9.5f, 0.01f) << "the ball at x = 0 is the first hit";
    // Starts just past the ball's surface at 0.5, so the wall is next: its face is at 3 - 0.5 =
    // 2.5, and 2.5 - 0.6 = 1.9.
    auto fromBall = Raycast(scene, {0.6f, 0, 0}, {1, 0, 0}, kEndless, kAll, TriggerHits::Ignore);
    ASSERT_TRUE(fromBall.has_value());
    EXPECT_EQ(&fromBall->collider->Object(), &wall) << "the wall is hit where it went";
    EXPECT_NEAR(fromBall->distance, 1.9f, 0.01f);

    wall.GetTransform().SetPosition({0, 0, 0.8f});  // onto the resting ball
    gate.GetTransform().SetPosition({5, 0, 0});     // over the resting kinematic post
    Steps(2);
    std::vector<std::string> got = TakeLog();
    for (const char* expected : {"Wall:Collision:Ball", "Ball:Collision:Wall", "Gate:Trigger:Post", "Post:Trigger:Gate"})
        EXPECT_EQ(std::count(got.begin(), got.end(), expected), 1) << expected;
}

TEST_F(PlacementTest, CollidersFollowTheObjectsWorldScale) {
    SceneObject& o = Object("Pad", {0, 0, 0});
    o.GetTransform().SetLocalScale({2, 1, 2});
    auto& box = o.AddComponent<BoxCollider>();
    Bounds bounds = box.WorldBounds();
    ExpectNear(bounds.min, {-1, -0.5f, -1}, 1e-5f);
    ExpectNear(bounds.max, {1, 0.5f, 1}, 1e-5f);
    ExpectNear(box.ClosestPointOnBounds({5, 0.2f, -7}), {1, 0.2f, -1}, 1e-5f);
    Steps(1);
    ASSERT_TRUE(DistanceAlongX().has_value());
    EXPECT_NEAR(*DistanceAlongX(), 9.0f, 0.01f);

    SceneObject& pill = Object("Pill", {0, 0, 0});
    // The x scale of 2 widens the radius all round, so z reaches 1 although its own scale is 1.
    pill.GetTransform().SetLocalScale({2, 3, 1});
    pill.GetTransform().SetLocalRotation(QuatFromEulerDegrees({0, 0, 90}));  // lying along x
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2.0f);
    // Height 2 x 3 = 6 along world x, radius 0.5 x 2 = 1.
    ExpectNear(capsule.WorldBounds().max, {3, 1, 1}, 1e-4f);
}

TEST_F(PlacementTest, ChangedFieldsAndLayersAreReadAtTheNextStep) {
    SceneObject& o = Object("Target", {0, 0, 0});
    auto& sphere = o.AddComponent<SphereCollider>();
    LayerMask crowd{1u << game.GetProject().LayerIndex("Crowd")};
    Steps(1);
    EXPECT_NEAR(DistanceAlongX().value_or(-1), 9.5f, 0.01f);
    EXPECT_FALSE(DistanceAlongX(0, crowd).has_value());

    sphere.SetRadius(2.0f);
    sphere.SetCenter({0, 0.5f, 0});
    o.SetLayer(std::string_view("Crowd"));
    EXPECT_NEAR(DistanceAlongX().value_or(-1), 9.5f, 0.01f) << "the world changes at the step";
    Steps(1);
    // The ray runs at the height of the new centre, so it meets the full radius: 10 - 2 = 8. At
    // height 0 it would read about 8.06, outside the tolerance.
    EXPECT_NEAR(DistanceAlongX(0.5f, crowd).value_or(-1), 8.0f, 0.01f);
}

TEST_F(PlacementTest, ADisabledFloorLetsABodyFallAndAReenabledOneCatchesItAgain) {
    SceneObject& floor = Object("Floor", {0, -1, 0});
    auto& box = floor.AddComponent<BoxCollider>();
    box.SetSize({10, 1, 10});
    RigidBody& body = Ball(Object("Ball", {0, 0, 0}), 0.5f, /*gravity=*/true);
    Steps(50);
    EXPECT_NEAR(body.Position().y, 0.0f, 0.05f) << "resting on the floor's top at y = -0.5";
    box.SetEnabled(false);
    Steps(10);
    EXPECT_LT(body.Position().y, -0.1f);
    box.SetEnabled(true);
    // Lifted clear, since the ball's underside has sunk below the floor's top and it would
    // otherwise start inside the box.
    body.GetTransform().SetPosition({0, 1, 0});
    Steps(60);
    EXPECT_NEAR(body.Position().y, 0.0f, 0.05f);
}

TEST_F(PlacementTest, NegativeOrZeroSizesAndMassStillMakeWorkingBodies) {
    Object("Floor", {0, -1, 0}).AddComponent<BoxCollider>().SetSize({10, -1, 10});  // 1 thick
    SceneObject& ball = Object("Ball", {0, 2, 0});
    ball.AddComponent<SphereCollider>().SetRadius(-0.5f);
    RigidBody& weightless = ball.AddComponent<RigidBody>();
    weightless.SetMass(0.0f);  // still a dynamic body, not a static one
    SceneObject& dot = Object("Dot", {3, 2, 0});
    // With no radius, the point's centre comes to rest on the floor's top itself, at -0.5.
    dot.AddComponent<SphereCollider>().SetRadius(0.0f);
    RigidBody& point = dot.AddComponent<RigidBody>();
    Steps(100);
    EXPECT_NEAR(weightless.Position().y, 0.0f, 0.05f) << "a sphere of radius 0.5 on the floor's top at -0.5";
    EXPECT_NEAR(point.Position().y, -0.5f, 0.05f);
    EXPECT_TRUE(std::isfinite(point.Position().x) && std::isfinite(point.Velocity().y));
}

// Balls dropped in a heap on a tilted box, pushing each other about.
void BuildHeap(Scene& scene) {
    SceneObject& ground = scene.CreateObject("Ground");
    ground.GetTransform().SetLocalRotation(QuatFromEulerDegrees({0, 0, 10}));
    ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    for (int i = 0; i < 12; ++i) {
        SceneObject& o = scene.CreateObject("Ball" + std::to_string(i));
        // The balls start at least 1 apart in height, more than their diameter of 0.8, so no two
        // overlap before they fall.
        o.GetTransform().SetPosition({0.3f * static_cast<float>(i % 3), 1.0f + static_cast<float>(i), 0.1f * i});
        o.AddComponent<SphereCollider>().SetRadius(0.4f);
        o.AddComponent<RigidBody>();
    }
}

// Gives two entries for each body, its position and then x, y, z of its rotation; w is left out
// because a unit quaternion's w follows from the rest up to sign. Twelve balls give 24 entries.
std::vector<glm::vec3> Placements(Scene& scene) {
    std::vector<glm::vec3> out;
    for (RigidBody* body : scene.FindAll<RigidBody>()) {
        out.push_back(body->Position());
        glm::quat q = body->GetTransform().Rotation();
        out.push_back({q.x, q.y, q.z});
    }
    return out;
}

TEST_F(PlacementTest, TheSameSceneGivesBitIdenticalPlacementsInTwoRuns) {
    TestGame first, second;
    BuildHeap(first.CurrentScene());
    BuildHeap(second.CurrentScene());
    first.Frames(200, kStep);
    second.Frames(200, kStep);
    std::vector<glm::vec3> a = Placements(first.CurrentScene());
    std::vector<glm::vec3> b = Placements(second.CurrentScene());
    ASSERT_EQ(a.size(), 24u);
    // Entry 1 is the first body's rotation, and an unturned body has x, y and z at 0.
    EXPECT_NE(a[1], glm::vec3(0.0f)) << "the balls rolled";
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "value " << i;
}

}  // namespace
}  // namespace herd::test
