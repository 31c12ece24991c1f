#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace herd::test {
namespace {

// A kinematic mover without a collider and a dynamic capsule tied to it,
// spring 10, damper 1, y locked; gravity on, so only the lock holds y.
class JointScene : public PhysicsTest {
protected:
    void Build(PhysicsWorld::JointSolver joints) {
        game.GetRuntime().SetPhysics(std::make_unique<PhysicsWorld>(game.GetProject(), PhysicsWorld::Options{joints}));
        mover = &Make("Mover", {0, 1, 0});
        AddBody(*mover, /*kinematic=*/true);
        follower = &Make("Follower", {0, 1, 0});
        followerBody = &AddBody(*follower, false, /*gravity=*/true);
        AddCapsule(*follower, 0.3f, 1.5f);
        joint = &follower->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(mover->GetComponent<RigidBody>());
        joint->SetDrives(10.0f, 1.0f);
        joint->SetMotion(ConfigurableJoint::Axis::Y, JointMotion::Locked);
        events = &Listen(*follower);
    }
    void MoveMover(const glm::vec3& p) { mover->GetTransform().SetPosition(p); }

    SceneObject* mover = nullptr;
    SceneObject* follower = nullptr;
    RigidBody* followerBody = nullptr;
    ConfigurableJoint* joint = nullptr;
    PhysicsEvents* events = nullptr;
};

// Both ways of reaching Bullet meet the joint's rules; the game uses drive forces.
class JointTest : public JointScene, public ::testing::WithParamInterface<PhysicsWorld::JointSolver> {
protected:
    void SetUp() override { Build(GetParam()); }
};

class DriveForceJointTest : public JointScene {
protected:
    void SetUp() override { Build(PhysicsWorld::JointSolver::DriveForces); }
};

TEST_P(JointTest, FollowsAKinematicMoverWithLagNeverMovesInYAndSettlesWhenItStops) {
    float largestLag = 0.0f;
    for (int step = 1; step <= 100; ++step) {  // 2 s at 3 m/s
        MoveMover({0, 1, 3.0f * kStep * step});
        Steps(1);
        glm::vec3 p = follower->GetTransform().Position();
        largestLag = std::max(largestLag, mover->GetTransform().Position().z - p.z);
        ASSERT_NEAR(p.y, 1.0f, 1e-5f) << "step " << step;
        ASSERT_NEAR(p.x, 0.0f, 1e-5f);
    }
    EXPECT_GT(largestLag, 0.2f) << "a spring of 10 cannot keep up with 3 m/s at once";
    EXPECT_GT(follower->GetTransform().Position().z, 2.0f) << "it follows";
    Steps(500);  // 10 s standing still
    glm::vec3 gap = mover->GetTransform().Position() - follower->GetTransform().Position();
    EXPECT_LT(glm::length(gap), 0.05f);
    EXPECT_NEAR(follower->GetTransform().Position().y, 1.0f, 1e-5f);
    EXPECT_FALSE(joint->IsBroken());
    EXPECT_EQ(joint->ConnectedBody(), mover->GetComponent<RigidBody>());
}

TEST_P(JointTest, AHardPullOverTheBreakForceBreaksTheJointForGood) {
    joint->SetBreakForce(50.0f);
    Steps(5);
    EXPECT_FALSE(joint->IsBroken()) << "no pull yet";
    MoveMover({0, 1, 20});  // spring 10 x 20 m = 200 N
    Steps(1);
    EXPECT_TRUE(joint->IsBroken());
    EXPECT_EQ(joint->ConnectedBody(), nullptr);
    EXPECT_EQ(events->breaks, 1);
    float speedAtBreak = followerBody->Velocity().z;
    Steps(50);
    EXPECT_EQ(events->breaks, 1) << "reported once";
    EXPECT_NEAR(followerBody->Velocity().z, speedAtBreak, 1e-3f) << "nothing pulls it any more";
    EXPECT_LT(follower->GetTransform().Position().z, 2.0f) << "nowhere near the mover at 20 m";
    EXPECT_LT(follower->GetTransform().Position().y, 0.5f) << "the lock went with the joint; gravity takes over";
}

TEST_F(DriveForceJointTest, TheDrivesMaximumForceCapsThePull) {
    joint->SetDrive(ConfigurableJoint::Axis::Z, {10.0f, 1.0f, 2.0f});  // at most 2 N on a 1 kg body
    MoveMover({0, 1, 20});
    Steps(50);  // 1 s: at most 1 m/s of speed, so under 1 m of travel
    float z = follower->GetTransform().Position().z;
    EXPECT_GT(z, 0.5f);
    EXPECT_LT(z, 1.1f);
}

INSTANTIATE_TEST_SUITE_P(Solvers, JointTest,
                         ::testing::Values(PhysicsWorld::JointSolver::DriveForces,
                                           PhysicsWorld::JointSolver::Constraints),
                         [](const auto& info) {
                             return info.param == PhysicsWorld::JointSolver::DriveForces ? "DriveForces"
                                                                                         : "Constraints";
                         });

struct DriveCase {
    float spring;
    float damper;
};

class DriveStability : public PhysicsTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveStability, ASpringDamperDriveSettlesWithoutBlowingUp) {
    SceneObject& anchor = Make("Anchor", {0, 0, 0});
    AddBody(anchor, true);
    SceneObject& body = Make("Body", {1, 0, -1});
    AddBody(body);
    AddSphere(body, 0.25f);
    auto& joint = body.AddComponent<ConfigurableJoint>();
    joint.SetConnectedBody(anchor.GetComponent<RigidBody>());
    joint.SetDrives(GetParam().spring, GetParam().damper);
    float start = glm::length(body.GetTransform().Position());
    float largest = 0.0f;
    for (int step = 0; step < 1500; ++step) {  // 30 s
        Steps(1);
        glm::vec3 p = body.GetTransform().Position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "step " << step;
        largest = std::max(largest, glm::length(p));
    }
    EXPECT_LE(largest, start * 1.01f) << "a damped drive never throws the body past where it started";
    EXPECT_LT(glm::length(body.GetTransform().Position()), 0.05f);
    EXPECT_LT(glm::length(body.GetComponent<RigidBody>()->Velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(SpringsAndDampers, DriveStability,
                         ::testing::Values(DriveCase{10, 1}, DriveCase{10, 10}, DriveCase{10, 50}, DriveCase{100, 1},
                                           DriveCase{100, 10}, DriveCase{100, 50}, DriveCase{1000, 1},
                                           DriveCase{1000, 10}, DriveCase{1000, 50}),
                         [](const auto& info) {
                             return "Spring" + std::to_string(static_cast<int>(info.param.spring)) + "Damper" +
                                    std::to_string(static_cast<int>(info.param.damper));
                         });

}  // namespace
}  // namespace herd::test
