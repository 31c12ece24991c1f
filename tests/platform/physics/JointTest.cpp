/*
 * Exercises ConfigurableJoint between a kinematic body that the test moves by hand and a dynamic
 * body that spring drives pull after it: following, breaking, settings changed mid-run and the
 * stability of stiff drives. The JointTest cases run once per solver, by replacing the runtime's
 * physics world before the first step. The mid-run test steps two separate TiedPair games side by
 * side, one changed and one not, so that a check passing by itself is noticed. The stability test
 * keeps the world the game comes with.
 */
#include <cmath>
#include <functional>
#include <vector>
#include <memory>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsFixture.h"

namespace herd::test {
namespace {

// A follower capsule tied to a kinematic mover with no collider, as a person is
// tied to its slot in a crowd.
class JointTest : public PhysicsTest, public ::testing::WithParamInterface<JointSolver> {
protected:
    // Runs after the member initializers below have created both objects, the follower's body and
    // the joint, but before any step, so every step of the test is simulated by the world with the
    // chosen solver.
    void SetUp() override {
        game.GetRuntime().SetPhysics(std::make_unique<PhysicsWorld>(game.GetProject(), PhysicsWorldOptions{GetParam()}));
        mover.AddComponent<RigidBody>().SetKinematic(true);
        auto& capsule = follower.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.5f);
        capsule.SetCenter({0, 0.8f, 0});
        body.SetFreezeRotation(true);  // gravity stays on: the y lock must hold against it
        joint.SetConnectedBody(mover.GetComponent<RigidBody>());
        joint.SetDrives(10, 1);
        joint.SetMotion(JointAxis::Y, JointMotion::Locked);
        Record(follower);
    }
    void MoveMoverTo(const glm::vec3& p) { mover.GetTransform().SetPosition(p); }

    // Initializers run in declaration order and use the base fixture's scene, so the objects must
    // stay above the components added to them.
    SceneObject& mover = Object("Mover", {0, 1, 0});
    SceneObject& follower = Object("Follower", {0, 1, 0});
    RigidBody& body = follower.AddComponent<RigidBody>();
    ConfigurableJoint& joint = follower.AddComponent<ConfigurableJoint>();
};

TEST_P(JointTest, FollowsAMovingBodyWithLagNeverLeavesTheLockedAxisAndSettles) {
    float largestLag = 0.0f;
    for (int i = 1; i <= 100; ++i) {  // 2 s at 2 m/s along z
        MoveMoverTo({0, 1, 0.04f * static_cast<float>(i)});
        Steps(1);
        glm::vec3 p = body.Position();
        ASSERT_NEAR(p.y, 1.0f, 1e-5f) << "step " << i;
        largestLag = std::max(largestLag, mover.GetTransform().Position().z - p.z);
    }
    EXPECT_GT(largestLag, 0.1f) << "a spring of 10 cannot keep up at once";
    EXPECT_GT(body.Position().z, 2.0f) << "but it follows";
    // The mover now rests at z 4. With spring 10 and damper 1 on 1 kg the remaining swing shrinks
    // roughly as e^(-t/2), so 10 s leaves under 1 % of it.
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        ASSERT_NEAR(body.Position().y, 1.0f, 1e-5f);
    }
    ExpectNear(body.Position(), mover.GetTransform().Position(), 0.05f);
    EXPECT_FALSE(joint.IsBroken());
    EXPECT_TRUE(TakeLog().empty());
}

TEST_P(JointTest, AHardPullBeyondTheBreakForceBreaksItForGood) {
    joint.SetBreakForce(50);
    Steps(5);
    EXPECT_FALSE(joint.IsBroken()) << "resting at the mover needs no force";
    MoveMoverTo({0, 1, 20});  // 10 N/m x 20 m is far beyond 50 N
    Steps(3);
    EXPECT_TRUE(joint.IsBroken());
    EXPECT_EQ(joint.ConnectedBody(), nullptr);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Follower:JointBreak"}));
    glm::vec3 where = body.Position();
    // One second at that leftover 1 m/s is about 1 m of drift, inside the 2 m tolerance, whereas a
    // live spring would carry the body much further.
    Steps(50);
    // The constraint solver may spend up to the break impulse in the breaking step (1 m/s here).
    EXPECT_NEAR(body.Position().z, where.z, 2.0f) << "a broken joint no longer pulls toward the mover 20 m away";
    EXPECT_TRUE(TakeLog().empty()) << "reported once";
}

TEST_P(JointTest, BreakNowIsReportedAfterTheNextStepAndReleasesTheLock) {
    Steps(2);
    joint.Break();
    EXPECT_TRUE(joint.IsBroken());
    EXPECT_EQ(joint.ConnectedBody(), nullptr);
    EXPECT_TRUE(TakeLog().empty());
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Follower:JointBreak"}));
    // Half a second of free fall covers about 1.2 m, so the 0.1 m the check asks for leaves a wide
    // margin.
    Steps(25);
    EXPECT_LT(body.Position().y, 0.9f) << "with the joint's y lock gone, gravity pulls";
}

// The follower and its anchor of JointTest in a game of their own, so a table of
// cases each starts afresh.
struct TiedPair {
    explicit TiedPair(JointSolver solver) {
        game.GetRuntime().SetPhysics(std::make_unique<PhysicsWorld>(game.GetProject(), PhysicsWorldOptions{solver}));
        mover.GetTransform().SetPosition({0, 1, 0});
        follower.GetTransform().SetPosition({0, 1, 0});
        anchor.SetKinematic(true);
        auto& capsule = follower.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.5f);
        capsule.SetCenter({0, 0.8f, 0});
        body.SetFreezeRotation(true);
        joint.SetConnectedBody(&anchor);
        joint.SetDrives(10, 1);
        joint.SetMotion(JointAxis::Y, JointMotion::Locked);
    }
    void Steps(int n) { game.Frames(n, 0.02); }

    // Must stay the first member: the objects are created in its scene, and the components after
    // them on those objects.
    TestGame game;
    SceneObject& mover = game.CurrentScene().CreateObject("Mover");
    SceneObject& follower = game.CurrentScene().CreateObject("Follower");
    RigidBody& anchor = mover.AddComponent<RigidBody>();
    RigidBody& body = follower.AddComponent<RigidBody>();
    ConfigurableJoint& joint = follower.AddComponent<ConfigurableJoint>();
};

// The world re-derives a body only when told so: each change made mid-run, on the
// follower, its joint or the collider-less anchor (which no step walks), still
// reaches the physics, against the same rig left unchanged.
TEST_P(JointTest, SettingsChangedMidRunTakeEffect) {
    struct Case {
        const char* change;
        std::function<void(TiedPair&)> apply;
        std::function<void(TiedPair&)> then;  // done to both rigs after the change
        // Has to be true for the changed rig and false for the control, so a condition that both
        // rigs reach within the 0.5 s after the change is no use here.
        std::function<bool(TiedPair&)> tookEffect;
    };
    const auto nothing = [](TiedPair&) {};
    // Limits are chosen to separate the two rigs. In the heavy case the anchor moves 2 m away and
    // the spring pulls with 10 x 2 = 20 N; on 1,000 kg that is 0.02 m/s², about 2.5 mm in 0.5 s
    // and far under the 0.05 m limit, while the 1 kg control is well past it.
    const std::vector<Case> cases = {
        {"the joint's y lock freed: gravity pulls", [](TiedPair& t) { t.joint.SetMotion(JointAxis::Y, JointMotion::Free); },
         nothing, [](TiedPair& t) { return t.body.Position().y < 0.9f; }},
        {"the body locked along x, the anchor moved along x", [](TiedPair& t) { t.body.SetPositionLocks(true, false, false); },
         [](TiedPair& t) { t.mover.GetTransform().SetPosition({2, 1, 0}); },
         [](TiedPair& t) { return std::abs(t.body.Position().x) < 1e-4f; }},
        {"the anchor made dynamic: it falls", [](TiedPair& t) { t.anchor.SetKinematic(false); }, nothing,
         [](TiedPair& t) { return t.mover.GetTransform().Position().y < 0.5f; }},
        {"the body made 1,000 times heavier: the pull barely moves it", [](TiedPair& t) { t.body.SetMass(1000.0f); },
         [](TiedPair& t) { t.mover.GetTransform().SetPosition({0, 1, 2}); },
         [](TiedPair& t) { return t.body.Position().z < 0.05f; }},
        {"drag of 20 per second: the pull barely moves it", [](TiedPair& t) { t.body.SetDrag(20.0f); },
         [](TiedPair& t) { t.mover.GetTransform().SetPosition({0, 1, 2}); },
         [](TiedPair& t) { return t.body.Position().z < 0.3f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TiedPair control(GetParam()), changed(GetParam());
        // Both rigs step before the change, so their bodies are already in the physics world.
        // Applied earlier, the change would be mere starting state and would not test an update.
        control.Steps(5);
        changed.Steps(5);
        // Only one rig gets the change, while the follow-up goes to both, so any difference
        // afterwards is due to the change alone.
        c.apply(changed);
        c.then(control);
        c.then(changed);
        control.Steps(25);
        changed.Steps(25);
        EXPECT_TRUE(c.tookEffect(changed));
        EXPECT_FALSE(c.tookEffect(control)) << "the unchanged rig must not pass the check";
    }
}

// Each TEST_P runs once for either solver, and the lambda gives the runs readable name suffixes. A
// third solver would need its own name here, since everything but DriveForce is called Constraint.
INSTANTIATE_TEST_SUITE_P(BothSolvers, JointTest, ::testing::Values(JointSolver::DriveForce, JointSolver::Constraint),
                         [](const auto& info) {
                             return info.param == JointSolver::DriveForce ? "DriveForce" : "Constraint";
                         });

struct DriveCase {
    float spring;
    float damper;
    float mass;
};

class DriveStabilityTest : public PhysicsTest {};

TEST_F(DriveStabilityTest, StiffAndHeavilyDampedDrivesSettleWithoutBlowingUp) {
    std::vector<DriveCase> cases;
    // Gives 18 combinations. The hardest has damper 50 on 0.2 kg: 50 / 0.2 x 0.02 s = 5 per step,
    // so a damping force taken only from the speed at the start of the step would turn speed v
    // into -4v and grow without end.
    for (float spring : {10.0f, 100.0f, 1000.0f})
        for (float damper : {1.0f, 10.0f, 50.0f})
            for (float mass : {1.0f, 0.2f}) cases.push_back({spring, damper, mass});
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spring " << c.spring << ", damper " << c.damper << ", mass " << c.mass);
        SceneObject& anchor = Object("Anchor", {0, 0, 0});
        anchor.AddComponent<RigidBody>().SetKinematic(true);
        SceneObject& o = Object("Body", {1, 0, -1});
        RigidBody& b = Ball(o, 0.2f);
        b.SetMass(c.mass);
        auto& joint = o.AddComponent<ConfigurableJoint>();
        joint.SetConnectedBody(anchor.GetComponent<RigidBody>());
        joint.SetDrives(c.spring, c.damper);
        // The body starts about 1.41 m from the anchor, so passing 2 m means the swing is growing.
        // The first bad step ends the loop; a NaN counts as bad too.
        bool bounded = true;
        // 40 s: the slowest case (spring 10, damper 50) decays as e^(-t/5).
        for (int i = 0; i < 2000 && bounded; ++i) {
            Steps(1);
            glm::vec3 p = b.Position();
            bounded = std::isfinite(p.x) && std::isfinite(p.z) && glm::length(p) < 2.0f;
        }
        EXPECT_TRUE(bounded);
        EXPECT_LT(glm::length(b.Position()), 0.01f);
        EXPECT_LT(glm::length(b.Velocity()), 0.05f);
        // Both go before the next case places a new pair at the same spots.
        o.Destroy();
        anchor.Destroy();
    }
}

}  // namespace
}  // namespace herd::test
