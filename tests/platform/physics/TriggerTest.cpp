#include "PhysicsFixture.h"

namespace herd::test {
namespace {

// A trigger box 2 m deep at z = 5 and a sphere body that starts at z = 0.
class TriggerTest : public PhysicsTest {
protected:
    TriggerTest() {
        gate = &Make("Gate", {0, 0, 5});
        gateBox = &AddBox(*gate, {2, 2, 2}, /*trigger=*/true);
        gateEvents = &Listen(*gate);
        runner = &Make("Runner", {0, 0, 0});
        runnerBody = &AddBody(*runner);
        AddSphere(*runner, 0.25f);
        runnerEvents = &Listen(*runner);
    }
    // Runs the body through the gate and out the other side, or back again.
    void RunThrough(float speed) {
        runnerBody->SetVelocity({0, 0, speed});
        Steps(100);  // 2 s at 5 m/s: 10 m
    }

    SceneObject* gate = nullptr;
    BoxCollider* gateBox = nullptr;
    PhysicsEvents* gateEvents = nullptr;
    SceneObject* runner = nullptr;
    RigidBody* runnerBody = nullptr;
    PhysicsEvents* runnerEvents = nullptr;
};

TEST_F(TriggerTest, EnteringFiresOnceOnBothSidesAndAgainAfterLeavingAndComingBack) {
    RunThrough(5.0f);
    EXPECT_GT(runner->GetTransform().Position().z, 7.0f) << "a trigger does not stop anything";
    EXPECT_EQ(gateEvents->triggers, std::vector<std::string>{"Runner"});
    EXPECT_EQ(runnerEvents->triggers, std::vector<std::string>{"Gate"});
    RunThrough(-5.0f);
    EXPECT_EQ(gateEvents->triggers.size(), 2u);
    EXPECT_EQ(runnerEvents->triggers.size(), 2u);
}

TEST_F(TriggerTest, LeavingForOneStepIsSeenExactly) {
    // Into the box, one step out past its face, one step back in: the entry repeats exactly.
    runner->GetTransform().SetPosition({0, 0, 5});
    Steps(2);
    ASSERT_EQ(gateEvents->triggers.size(), 1u);
    // 0.15 m clear of the face at z = 6, then 1 cm clear: inside Bullet's contact margin.
    for (float clearance : {0.15f, 0.01f}) {
        runner->GetTransform().SetPosition({0, 0, 6.25f + clearance});
        Steps(1);
        runner->GetTransform().SetPosition({0, 0, 5});
        Steps(1);
    }
    EXPECT_EQ(gateEvents->triggers.size(), 3u);
}

TEST_F(TriggerTest, AKinematicBodyMovedByItsTransformCounts) {
    runnerBody->SetKinematic(true);
    for (int step = 1; step <= 100; ++step) {
        runner->GetTransform().SetPosition({0, 0, 0.1f * step});
        Steps(1);
    }
    EXPECT_EQ(gateEvents->triggers.size(), 1u);
    EXPECT_EQ(runnerEvents->triggers.size(), 1u);
}

enum class Blocker { DisabledTriggerCollider, InactiveTriggerObject, LayersThatDoNotCollide, NoBodyOnEitherSide };

std::string BlockerName(const ::testing::TestParamInfo<Blocker>& info) {
    const char* names[] = {"DisabledTriggerCollider", "InactiveTriggerObject", "LayersThatDoNotCollide",
                           "NoBodyOnEitherSide"};
    return names[static_cast<int>(info.param)];
}

class TriggerBlocked : public TriggerTest, public ::testing::WithParamInterface<Blocker> {};

TEST_P(TriggerBlocked, NothingFires) {
    switch (GetParam()) {
        case Blocker::DisabledTriggerCollider:
            gateBox->SetEnabled(false);
            break;
        case Blocker::InactiveTriggerObject:
            gate->SetActive(false);
            break;
        case Blocker::LayersThatDoNotCollide:
            gate->SetLayer(Layer("FollowObject"));
            runner->SetLayer(Layer("Crowd"));
            break;
        case Blocker::NoBodyOnEitherSide:
            runner->Destroy();
            runner = &Make("Bare", {0, 0, 0});
            AddSphere(*runner, 0.25f);
            runnerEvents = &Listen(*runner);
            for (int step = 1; step <= 100; ++step) {
                runner->GetTransform().SetPosition({0, 0, 0.1f * step});
                Steps(1);
            }
            break;
    }
    if (GetParam() != Blocker::NoBodyOnEitherSide) RunThrough(5.0f);
    Steps(2);
    EXPECT_TRUE(gateEvents->triggers.empty());
    EXPECT_TRUE(runnerEvents->triggers.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerBlocked,
                         ::testing::Values(Blocker::DisabledTriggerCollider, Blocker::InactiveTriggerObject,
                                           Blocker::LayersThatDoNotCollide, Blocker::NoBodyOnEitherSide),
                         BlockerName);

TEST_F(TriggerTest, ALayerChangeCountsFromTheNextStep) {
    gate->SetLayer(Layer("FollowObject"));
    runner->SetLayer(Layer("Crowd"));
    runner->GetTransform().SetPosition({0, 0, 5});
    Steps(3);
    ASSERT_TRUE(gateEvents->triggers.empty());
    runner->SetLayer(Layer("Default"));
    Steps(1);
    EXPECT_EQ(gateEvents->triggers.size(), 1u);
}

TEST_F(TriggerTest, ReenablingTheColliderInsideEntersAgain) {
    runner->GetTransform().SetPosition({0, 0, 5});
    Steps(2);
    gateBox->SetEnabled(false);
    Steps(2);
    gateBox->SetEnabled(true);
    Steps(2);
    EXPECT_EQ(gateEvents->triggers.size(), 2u);
}

TEST_F(TriggerTest, AHandlerThatDeactivatesItsObjectStopsLaterEventsToIt) {
    SceneObject& second = Make("Second", {0, 0, 5});
    AddBody(second);
    AddSphere(second, 0.25f);
    PhysicsEvents& secondEvents = Listen(second);
    runner->GetTransform().SetPosition({0, 0, 5});
    gateEvents->onTrigger = [&](Collider&) { gate->SetActive(false); };
    Steps(2);
    EXPECT_EQ(gateEvents->triggers.size(), 1u) << "the second entry found a deactivated receiver";
    EXPECT_EQ(runnerEvents->triggers.size(), 1u);
    EXPECT_EQ(secondEvents.triggers.size(), 1u) << "the other side of that entry was still live";
}

TEST_F(TriggerTest, AHandlerMayDestroyEitherSide) {
    runner->GetTransform().SetPosition({0, 0, 5});
    Handle<SceneObject> runnerHandle = HandleOf(*runner);
    gateEvents->onTrigger = [](Collider& other) { other.Object().Destroy(); };
    Steps(2);
    EXPECT_EQ(gateEvents->triggers.size(), 1u);
    EXPECT_FALSE(runnerHandle.IsAlive());
    Steps(5);  // the next steps drop the destroyed body
    EXPECT_EQ(gateEvents->triggers.size(), 1u);
}

TEST_F(TriggerTest, AHandlerMayReparentAddCollidersAndChangeLayersAndTheWorldTakesItInNextStep) {
    runner->GetTransform().SetPosition({0, 0, 5});
    SphereCollider* added = nullptr;
    gateEvents->onTrigger = [&](Collider& other) {
        gate->GetTransform().SetParent(&other.Object().GetTransform(), true);
        gate->SetLayer(Layer("Crowd"));
        added = &gate->AddComponent<SphereCollider>();
        added->radius = 3.0f;
    };
    Steps(2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(gate->Parent(), runner);
    EXPECT_EQ(gateBox->AttachedRigidBody(), runnerBody) << "now below the runner's body";
    auto hit = Raycast(Current(), {0, 10, 5}, {0, -1, 0}, INFINITY, LayerMask{1u << Layer("Crowd")});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, added) << "the new collider is in the world, on the new layer";
    runnerBody->SetVelocity({0, 0, 1});
    Steps(25);
    EXPECT_NEAR(gate->GetTransform().Position().z, runner->GetTransform().Position().z, 1e-4f);
    EXPECT_EQ(gateEvents->triggers.size(), 1u) << "parts of one body never meet each other";
}

}  // namespace
}  // namespace herd::test
