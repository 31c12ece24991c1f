#include "PhysicsFixture.h"

namespace herd::test {
namespace {

class CollisionTest : public PhysicsTest {};

TEST_F(CollisionTest, TwoCapsulesMeetingBeginOneCollisionOnEachSideWithAContactBetweenThem) {
    SceneObject& a = Make("A", {0, 0, 0});
    RigidBody& bodyA = AddBody(a);
    CapsuleCollider& capsuleA = AddCapsule(a, 0.3f, 1.5f);
    SceneObject& b = Make("B", {0, 0, 3});
    RigidBody& bodyB = AddBody(b);
    CapsuleCollider& capsuleB = AddCapsule(b, 0.3f, 1.5f);
    PhysicsEvents& eventsA = Listen(a);
    PhysicsEvents& eventsB = Listen(b);
    bodyA.SetVelocity({0, 0, 2});
    bodyB.SetVelocity({0, 0, -2});
    Steps(100);

    ASSERT_EQ(eventsA.collisions.size(), 1u);
    ASSERT_EQ(eventsB.collisions.size(), 1u);
    const PhysicsEvents::Hit& hitA = eventsA.collisions[0];
    EXPECT_EQ(hitA.other, "B");
    EXPECT_EQ(hitA.collider, &capsuleB);
    EXPECT_EQ(hitA.rigidbody, &bodyB);
    EXPECT_EQ(eventsB.collisions[0].collider, &capsuleA);
    ASSERT_FALSE(hitA.contacts.empty());
    for (const ContactPoint& c : hitA.contacts) {
        EXPECT_NEAR(c.point.z, 1.5f, 0.1f) << "the capsules meet half-way";
        EXPECT_NEAR(c.normal.z, -1.0f, 1e-3f) << "from B toward A";
        EXPECT_LT(c.separation, 0.05f);
    }
    EXPECT_NEAR(eventsB.collisions[0].contacts[0].normal.z, 1.0f, 1e-3f);
    EXPECT_LT(a.GetTransform().Position().z, b.GetTransform().Position().z - 0.5f) << "they did not pass through";
}

TEST_F(CollisionTest, AStaticColliderStopsADynamicBodyAndReportsItWithoutABody) {
    SceneObject& wall = Make("Wall", {0, 0, 2});
    AddBox(wall, {4, 4, 0.5f});
    PhysicsEvents& wallEvents = Listen(wall);
    SceneObject& ball = Make("Ball", {0, 0, 0});
    AddBody(ball).SetVelocity({0, 0, 3});
    AddSphere(ball, 0.25f);
    PhysicsEvents& ballEvents = Listen(ball);
    Steps(100);
    EXPECT_LT(ball.GetTransform().Position().z, 1.76f);
    ASSERT_EQ(ballEvents.collisions.size(), 1u);
    EXPECT_EQ(ballEvents.collisions[0].other, "Wall");
    EXPECT_EQ(ballEvents.collisions[0].rigidbody, nullptr);
    EXPECT_EQ(wallEvents.collisions.size(), 1u);
}

TEST_F(CollisionTest, TwoStaticCollidersNeverCollide) {
    SceneObject& one = Make("One", {0, 0, 0});
    AddBox(one, {1, 1, 1});
    PhysicsEvents& events = Listen(one);
    SceneObject& two = Make("Two", {0, 0, 0.5f});
    AddBox(two, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(events.collisions.empty());
}

TEST_F(CollisionTest, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    SceneObject& pusher = Make("Pusher", {0, 0, 0});
    AddBody(pusher, /*kinematic=*/true);
    AddBox(pusher, {1, 1, 1});
    SceneObject& ball = Make("Ball", {0, 0, 1.5f});
    AddBody(ball);
    AddSphere(ball, 0.5f);
    for (int step = 1; step <= 100; ++step) {  // 2 m/s for 2 s
        pusher.GetTransform().SetPosition({0, 0, 0.04f * step});
        Steps(1);
    }
    EXPECT_GT(ball.GetTransform().Position().z, 4.0f + 0.9f) << "ahead of the pusher's face at z = 4.5";
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.0f, 0.05f);
}

TEST_F(CollisionTest, MovingTheParentOfADynamicBodyMovesTheBodyBeforeTheNextStep) {
    SceneObject& parent = Make("Parent", {0, 0, 0});
    SceneObject& child = Make("Child", {0, 0, 0}, &parent);
    RigidBody& body = AddBody(child);
    AddSphere(child, 0.5f);
    Steps(2);
    parent.GetTransform().SetPosition({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(child.GetTransform().Position().x, 10.0f, 1e-4f) << "the step started from the moved placement";
    EXPECT_NEAR(body.Position().x, 10.0f, 1e-4f);
    auto hit = Raycast(Current(), {10, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &child);
}

TEST_F(CollisionTest, GravityPullsOnlyBodiesThatUseIt) {
    SceneObject& falling = Make("Falling", {0, 10, 0});
    AddBody(falling, false, /*gravity=*/true);
    SceneObject& floating = Make("Floating", {5, 10, 0});
    AddBody(floating);
    Steps(50);  // 1 s: about 4.9 m
    EXPECT_NEAR(falling.GetTransform().Position().y, 10.0f - 4.9f, 0.15f);
    EXPECT_NEAR(floating.GetTransform().Position().y, 10.0f, 1e-5f);
}

// A small pile: boxes dropped on a floor, knocking into each other.
std::vector<glm::vec3> RunPile() {
    TestGame game;
    Scene& scene = game.CurrentScene();
    SceneObject& floor = scene.CreateObject("Floor");
    floor.AddComponent<BoxCollider>().size = {20, 1, 20};
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        SceneObject& box = scene.CreateObject("Box" + std::to_string(i));
        box.GetTransform().SetPosition({0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)});
        box.GetTransform().SetLocalRotation(QuatFromEulerDegrees({0, 17.0f * i, 5.0f}));
        box.AddComponent<RigidBody>();
        box.AddComponent<BoxCollider>();
        boxes.push_back(&box);
    }
    game.Frames(300);
    std::vector<glm::vec3> placements;
    for (SceneObject* box : boxes) {
        placements.push_back(box->GetTransform().Position());
        placements.push_back(EulerDegreesFromQuat(box->GetTransform().Rotation()));
    }
    return placements;
}

TEST_F(CollisionTest, TheSameSceneGivesBitIdenticalPlacementsInTwoRuns) {
    std::vector<glm::vec3> first = RunPile();
    std::vector<glm::vec3> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GT(first[0].y, 0.4f) << "the pile rests on the floor";
    for (std::size_t i = 0; i < first.size(); ++i)
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(first[i][axis], second[i][axis]) << "value " << i;
}

}  // namespace
}  // namespace herd::test
