/*
 * Checks that the physics world keeps up with the scene: colliders and bodies entering, leaving,
 * being reparented, rescaled, edited or switched between kinematic and dynamic, and whole scenes
 * being replaced. Most tests change something, run a step and then probe the world with a downward
 * ray, whose hit point or hit object shows what the world now holds. Others read positions,
 * velocities, bounds or recorded events directly. Edits normally precede a step, but attachment,
 * bounds and one ray query are checked without one.
 */
#include "PhysicsFixture.h"

namespace herd::test {
namespace {

class MembershipTest : public PhysicsTest {
protected:
    // Casts straight down from 10 m above the target and accepts only the first thing hit, so a
    // miss and another object in the way both give false.
    bool RayHits(const SceneObject& target) {
        glm::vec3 p = target.GetTransform().Position();
        auto hit = Raycast(Current(), p + glm::vec3(0, 10, 0), {0, -1, 0});
        return hit && hit->object == &target;
    }
};

TEST_F(MembershipTest, CollidersEnterAndLeaveWithTheirComponentAndObject) {
    SceneObject& parent = Make("Parent", {0, 0, 0});
    SceneObject& box = Make("Box", {0, 0, 0}, &parent);
    BoxCollider& collider = AddBox(box, {1, 1, 1});
    Steps(1);
    EXPECT_TRUE(RayHits(box));
    collider.SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(RayHits(box));
    // The collider is enabled again before its parent goes inactive, so the next miss can only
    // come from the parent.
    collider.SetEnabled(true);
    parent.SetActive(false);
    Steps(1);
    EXPECT_FALSE(RayHits(box)) << "inactive through its parent";
    parent.SetActive(true);
    Steps(1);
    EXPECT_TRUE(RayHits(box));
    box.Destroy();
    Steps(1);
    // The box is gone, so the ray uses fixed coordinates instead of asking the destroyed object
    // for its position.
    EXPECT_FALSE(Raycast(Current(), {0, 10, 0}, {0, -1, 0}));
}

TEST_F(MembershipTest, ReparentingAColliderUnderABodyAttachesItAndItFollowsThatBody) {
    SceneObject& carrier = Make("Carrier", {0, 0, 0});
    RigidBody& body = AddBody(carrier);
    AddSphere(carrier, 0.5f);
    SceneObject& hat = Make("Hat", {5, 0, 0});
    SphereCollider& hatCollider = AddSphere(hat, 0.25f);
    EXPECT_EQ(hatCollider.AttachedRigidBody(), nullptr);
    hat.GetTransform().SetParent(&carrier.GetTransform(), false);
    hat.GetTransform().SetLocalPosition({0, 2, 0});
    // Checked before any step: attachment follows the transform hierarchy at once.
    EXPECT_EQ(hatCollider.AttachedRigidBody(), &body);
    body.SetVelocity({3, 0, 0});
    Steps(50);
    EXPECT_NEAR(hat.GetTransform().Position().x, carrier.GetTransform().Position().x, 1e-4f);
    // Starting above the hat, the ray meets its top at 2.25 m before the carrier's own sphere,
    // whose top is at 0.5 m.
    auto hit = Raycast(Current(), hat.GetTransform().Position() + glm::vec3(0, 5, 0), {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &hatCollider);
    EXPECT_EQ(hit->rigidbody, &body) << "a collider reports its ancestor's body";
}

TEST_F(MembershipTest, AFirstSolidColliderShapesTheBodyAndATriggerBesideItStaysATrigger) {
    SceneObject& person = Make("Person", {0, 0, 0});
    RigidBody& body = AddBody(person);
    AddSphere(person, 2.0f, /*trigger=*/true);
    AddCapsule(person, 0.3f, 1.5f);
    SceneObject& wall = Make("Wall", {0, 0, 3});
    AddBox(wall, {4, 4, 1});
    PhysicsEvents& events = Listen(person);
    body.SetVelocity({0, 0, 2});
    // The wall face is at z 2.5. The trigger of radius 2 reaches it at z 0.5, after 0.25 s, and
    // the capsule of radius 0.3 at z 2.2, after 1.1 s. Without a solid capsule the body would be
    // at z 4 after these 2 s.
    Steps(100);
    EXPECT_EQ(events.triggers, std::vector<std::string>{"Wall"}) << "the trigger sphere met the wall first";
    ASSERT_EQ(events.collisions.size(), 1u);
    EXPECT_LT(person.GetTransform().Position().z, 2.5f - 0.29f) << "the capsule stopped at the wall";
}

TEST_F(MembershipTest, ScaleChangesTheShape) {
    SceneObject& ball = Make("Ball", {0, 0, 0});
    AddSphere(ball, 0.5f);
    Steps(1);
    ASSERT_NEAR(Raycast(Current(), {0, 10, 0}, {0, -1, 0})->point.y, 0.5f, 1e-3f);
    // The radius scales with the object: 0.5 x 4 puts the top at 2.0.
    ball.GetTransform().SetLocalScale(glm::vec3(4.0f));
    Steps(1);
    EXPECT_NEAR(Raycast(Current(), {0, 10, 0}, {0, -1, 0})->point.y, 2.0f, 1e-3f);
}

TEST_F(MembershipTest, ShapeFieldsEditedBetweenStepsTakeEffect) {
    SceneObject& ball = Make("Ball", {0, 0, 0});
    SphereCollider& sphere = AddSphere(ball, 0.5f);
    Steps(1);
    sphere.radius = 1.5f;
    Steps(1);
    EXPECT_NEAR(Raycast(Current(), {0, 10, 0}, {0, -1, 0})->point.y, 1.5f, 1e-3f);
    // No step follows this edit. The query itself must see the new centre, giving a top of 1 + 1.5
    // = 2.5.
    sphere.center = {0, 1, 0};
    EXPECT_NEAR(Raycast(Current(), {0, 10, 0}, {0, -1, 0})->point.y, 2.5f, 1e-3f) << "rays take it in too";
}

TEST_F(MembershipTest, KinematicAndDynamicCanBeSwitchedBetweenSteps) {
    SceneObject& ball = Make("Ball", {0, 10, 0});
    RigidBody& body = AddBody(ball, /*kinematic=*/true, /*gravity=*/true);
    AddSphere(ball, 0.5f);
    // Gravity is switched on, yet a kinematic body must not fall during these 0.4 s.
    Steps(20);
    EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, 10.0f);
    body.SetKinematic(false);
    // Another 0.4 s, now falling: roughly 3.9 m/s and 0.8 m, so both limits below leave room for
    // the integration method.
    Steps(20);
    EXPECT_LT(ball.GetTransform().Position().y, 9.5f);
    EXPECT_LT(body.Velocity().y, -3.0f);
}

TEST_F(MembershipTest, VelocityAndForceActOnTheBody) {
    SceneObject& ball = Make("Ball", {0, 0, 0});
    RigidBody& body = AddBody(ball);
    body.SetVelocity({1, 0, 0});
    EXPECT_EQ(body.Velocity(), glm::vec3(1, 0, 0)) << "kept until the body enters the world";
    Steps(50);
    EXPECT_NEAR(body.Position().x, 1.0f, 1e-3f);
    EXPECT_EQ(body.Position(), ball.GetTransform().Position());
    body.SetPositionLocks(true, false, false);
    Steps(1);
    EXPECT_EQ(body.Velocity().x, 0.0f) << "a locked axis keeps no speed";
    body.AddForce({0, 0, 50});  // one step: 50 N x 0.02 s on 1 kg
    Steps(1);
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-3f);
    Steps(1);
    EXPECT_NEAR(body.Velocity().z, 1.0f, 1e-3f) << "a force is used up by one step";
}

TEST_F(MembershipTest, BoundsAreTheWorldBoxOfTheShape) {
    SceneObject& box = Make("Box", {1, 2, 3});
    // A quarter turn about y swaps the x and z extents: size 2 x 4 x 6 becomes 6 x 4 x 2 in the
    // world, with half sizes 3, 2 and 1 around (1, 2, 3).
    box.GetTransform().SetLocalRotation(QuatFromEulerDegrees({0, 90, 0}));
    BoxCollider& collider = AddBox(box, {2, 4, 6});
    Bounds b = collider.WorldBounds();
    EXPECT_NEAR(b.min.x, 1 - 3, 1e-4f);
    EXPECT_NEAR(b.max.z, 3 + 1, 1e-4f);
    EXPECT_NEAR(b.max.y, 2 + 2, 1e-4f);
    // Only x lies outside the box, so it is clamped to 1 + 3 = 4.
    glm::vec3 closest = collider.ClosestPointOnBounds({10, 2, 3});
    EXPECT_NEAR(closest.x, 4.0f, 1e-4f);
    EXPECT_EQ(collider.ClosestPointOnBounds({1, 2, 3}), glm::vec3(1, 2, 3)) << "inside: the point itself";
    SceneObject& person = Make("Person", {0, 0, 0});
    CapsuleCollider& capsule = AddCapsule(person, 0.3f, 1.5f);
    // The height includes the round caps: 0.8 - 0.75 = 0.05 and 0.8 + 0.75 = 1.55.
    capsule.center = {0, 0.8f, 0};
    Bounds c = capsule.WorldBounds();
    EXPECT_NEAR(c.min.y, 0.05f, 1e-4f);
    EXPECT_NEAR(c.max.y, 1.55f, 1e-4f);
    EXPECT_NEAR(c.max.x, 0.3f, 1e-4f);
}

TEST_F(MembershipTest, LoadingAnotherSceneDropsEverythingOfTheOldOne) {
    game.LoadScene({{"name", "First"},
                    {"objects", {{{"name", "Floor"}, {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 10}}}}}},
                                 {{"name", "Ball"},
                                  {"position", {0, 3, 0}},
                                  {"components", {{{"type", "RigidBody"}}, {{"type", "SphereCollider"}}}}}}}});
    Steps(30);
    // Shows that the ray does hit something in the first scene; otherwise the final miss would
    // prove nothing.
    ASSERT_TRUE(Raycast(Current(), {0, 10, 0}, {0, -1, 0}));
    game.LoadScene({{"name", "Second"}, {"objects", nlohmann::json::array()}});
    Steps(2);
    EXPECT_FALSE(Raycast(Current(), {0, 10, 0}, {0, -1, 0}));
}

}  // namespace
}  // namespace herd::test
