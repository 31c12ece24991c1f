// The same scene and thread count give the same run, bit for bit, and so does every
// thread count (physics.threads): the threaded library's narrow phase and island
// solving run in whatever order the threads come, and the world must not let that show,
// neither in placements nor in the order events arrive. On the single-threaded library
// every count runs on one thread and the test holds trivially.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Random.h"

namespace herd::test {
namespace {

constexpr int kPersons = 400;
constexpr int kSteps = 150;
constexpr float kSpacing = 0.62f;  // a little over a capsule's diameter: the gathering squeezes them

// What a run leaves: every capsule's position every 25 steps, the events in the order
// they came, and the most touching pairs seen in a step.
struct RunTrace {
    std::vector<glm::vec3> positions;
    std::vector<std::string> events;
    int mostTouching = 0;
};

// A crowd's start on the platform alone: capsules scattered at random, each tied by a
// joint to a collider-less kinematic slot; the slots gather to half their spread and run
// along z, so the capsules press into each other, touch, part and touch again.
RunTrace RunCrowd(int threads, JointSolver solver) {
    Project project = GameProject();
    project.SetPhysicsThreads(threads);
    TestGame game(project);
    game.GetRuntime().SetPhysics(std::make_unique<PhysicsWorld>(game.GetProject(), PhysicsWorldOptions{solver}));
    Scene& scene = game.CurrentScene();
    RunTrace trace;
    Random random(7);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kPersons))));
    std::vector<SceneObject*> slots, persons;
    std::vector<glm::vec3> starts;
    for (int i = 0; i < kPersons; ++i) {
        const glm::vec3 at{(static_cast<float>(i % side) - side / 2.0f) * kSpacing + random.Range(-0.05f, 0.05f), 0.0f,
                           (static_cast<float>(i / side) - side / 2.0f) * kSpacing + random.Range(-0.05f, 0.05f)};
        const std::string name = "P" + std::to_string(i);
        SceneObject& slot = scene.CreateObject("Slot" + std::to_string(i));
        slot.GetTransform().SetPosition(at);
        slot.AddComponent<RigidBody>().SetKinematic(true);
        SceneObject& person = scene.CreateObject(name);
        person.GetTransform().SetPosition(at);
        auto& capsule = person.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.5f);
        capsule.SetCenter({0, 0.8f, 0});
        auto& body = person.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetFreezeRotation(true);
        auto& joint = person.AddComponent<ConfigurableJoint>();
        joint.SetConnectedBody(slot.GetComponent<RigidBody>());
        joint.SetDrives(10, 1);
        joint.SetMotion(JointAxis::Y, JointMotion::Locked);
        person.AddComponent<PhysicsRecorder>(trace.events);
        slots.push_back(&slot);
        persons.push_back(&person);
        starts.push_back(at);
    }
    auto* world = dynamic_cast<PhysicsWorld*>(game.GetRuntime().Physics());
    for (int step = 1; step <= kSteps; ++step) {
        const float gathered = 1.0f - 0.5f * std::min(1.0f, static_cast<float>(step) / 50.0f);
        for (int i = 0; i < kPersons; ++i)
            slots[static_cast<std::size_t>(i)]->GetTransform().SetPosition(
                starts[static_cast<std::size_t>(i)] * gathered + glm::vec3(0, 0, 0.05f * static_cast<float>(step)));
        game.Frame(0.02);
        if (world) trace.mostTouching = std::max(trace.mostTouching, world->Stats().touchingPairs);
        if (step % 25 == 0)
            for (SceneObject* person : persons) trace.positions.push_back(person->GetTransform().Position());
    }
    return trace;
}

// Bit for bit: a float that differs in its last bit is a different run.
void ExpectSameRun(const RunTrace& actual, const RunTrace& expected) {
    ASSERT_EQ(actual.positions.size(), expected.positions.size());
    int differing = 0;
    for (std::size_t i = 0; i < actual.positions.size(); ++i)
        if (std::memcmp(&actual.positions[i], &expected.positions[i], sizeof(glm::vec3)) != 0) ++differing;
    EXPECT_EQ(differing, 0) << "positions that differ, of " << actual.positions.size();
    // The first event out of place, not two lists of thousands.
    ASSERT_EQ(actual.events.size(), expected.events.size());
    const auto [got, wanted] = std::mismatch(actual.events.begin(), actual.events.end(), expected.events.begin());
    if (got != actual.events.end())
        ADD_FAILURE() << "event " << (got - actual.events.begin()) << " is " << *got << ", was " << *wanted;
    EXPECT_EQ(actual.mostTouching, expected.mostTouching);
}

class ThreadedStepTest : public GameTest, public ::testing::WithParamInterface<JointSolver> {};

TEST_P(ThreadedStepTest, ACrowdPressingTogetherRunsTheSameTwiceAndOnEveryThreadCount) {
    const RunTrace first = RunCrowd(4, GetParam());
    // The rig does what it is for: the capsules press together and events come.
    EXPECT_GT(first.mostTouching, kPersons / 2);
    EXPECT_GT(first.events.size(), static_cast<std::size_t>(kPersons));
    ASSERT_FALSE(first.positions.empty());
    EXPECT_GT(first.positions.back().z, 5.0f) << "the crowd ran along z";

    {
        SCOPED_TRACE("the same thread count again");
        ExpectSameRun(RunCrowd(4, GetParam()), first);
    }
    for (int threads : {1, 2, 3, 8, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        ExpectSameRun(RunCrowd(threads, GetParam()), first);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSolvers, ThreadedStepTest, ::testing::Values(JointSolver::DriveForce, JointSolver::Constraint),
                         [](const ::testing::TestParamInfo<JointSolver>& info) {
                             return info.param == JointSolver::DriveForce ? "DriveForce" : "Constraint";
                         });

}  // namespace
}  // namespace herd::test
