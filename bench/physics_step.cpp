// One physics step of a running crowd: capsule persons, each tied by a
// configurable joint to a kinematic slot (no collider) under a carrier object that
// moves along z every step, packed so that neighbours touch.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "app/GameHost.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Runtime.h"

namespace herd {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 0.6f;  // capsule diameter: neighbours touch
constexpr float kCrowdSpeed = 5.0f;

// Holds one runtime with its physics world and the crowd built in it. Members are destroyed in
// reverse order of declaration, so the runtime goes before the registry, settings and project it
// was constructed with; keep it declared after them.
class CrowdRig {
public:
    CrowdRig(int persons, JointSolver solver) {
        std::string error;
        auto loaded = Project::Load(DefaultAssetsDir() / "project.json", error);
        if (!loaded) throw std::runtime_error(error);
        project_ = std::make_unique<Project>(std::move(*loaded));
        RegisterAllComponents(registry_);
        runtime_ = std::make_unique<Runtime>(*project_, settings_, registry_);
        auto world = std::make_unique<PhysicsWorld>(*project_, PhysicsWorldOptions{solver});
        // The raw pointer is taken before the move, which leaves the local unique_ptr empty. The
        // world must be in place before Build adds bodies and joints.
        world_ = world.get();
        runtime_->SetPhysics(std::move(world));
        Build(persons);
    }

    // Moves the carrier by 5 * 0.02 = 0.1 along z, then steps the world, so the slots under it
    // have their new places when the joints pull the persons after them.
    void Step() {
        carrierZ_ += kCrowdSpeed * kStep;
        carrier_->GetTransform().SetPosition({0, 0, carrierZ_});
        world_->Step(Scene(), kStep);
    }
    PhysicsStats Stats() const { return world_->Stats(); }

private:
    herd::Scene& Scene() { return runtime_->CurrentScene(); }

    void Build(int persons) {
        const char* layers[] = {"Crowd", "CrowdHollow", "EnemyCrowd"};
        // The fixed seed repeats the same shuffle for each run, so both solvers start from the
        // same formation.
        Random random(7);
        carrier_ = &Scene().CreateObject("Crowd");
        // Rounding up gives a nearly square block: 300 persons make 18 columns, with 16 full rows
        // and 12 persons in the last. With no persons the loop below never divides by the zero
        // columns.
        int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(persons))));
        for (int i = 0; i < persons; ++i) {
            // Odd rows shift by half a spacing, 0.3, and rows lie 0.6 * 0.866 = 0.52 apart, so
            // diagonal neighbours are also 0.6 apart before the shuffle.
            int row = i / columns, column = i % columns;
            // A hexagonal formation, slightly shuffled as a running crowd is.
            glm::vec3 at((static_cast<float>(column - columns / 2) + 0.5f * static_cast<float>(row % 2)) * kSpacing,
                         0.0f, -static_cast<float>(row) * kSpacing * 0.866f);
            at += glm::vec3(random.Range(-0.03f, 0.03f), 0.0f, random.Range(-0.03f, 0.03f));

            SceneObject& slot = Scene().CreateObject("Slot", carrier_);
            // The person below gets the same coordinates as a world position. The carrier has not
            // moved yet, so each joint starts without stretch.
            slot.GetTransform().SetLocalPosition(at);
            auto& slotBody = slot.AddComponent<RigidBody>();
            slotBody.SetKinematic(true);

            SceneObject& person = Scene().CreateObject("Person");
            person.SetLayer(std::string_view(layers[i % 3]));
            person.GetTransform().SetPosition(at);
            auto& capsule = person.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.3f);
            capsule.SetHeight(1.5f);
            capsule.SetCenter({0, 0.8f, 0});
            auto& body = person.AddComponent<RigidBody>();
            body.SetUseGravity(false);
            body.SetFreezeRotation(true);
            // Only y is held; x and z stay free for the joint's drives and for contacts to push.
            body.SetPositionLocks(false, true, false);
            auto& joint = person.AddComponent<ConfigurableJoint>();
            joint.SetConnectedBody(&slotBody);
            joint.SetDrives(10, 1);
            joint.SetMotion(JointAxis::Y, JointMotion::Locked);
        }
    }

    std::unique_ptr<Project> project_;
    SettingsStore settings_;
    ComponentRegistry registry_;
    std::unique_ptr<Runtime> runtime_;
    PhysicsWorld* world_ = nullptr;
    SceneObject* carrier_ = nullptr;
    float carrierZ_ = 0.0f;
};

// The rig and its 100 warm-up steps, which carry the slots 10 units along z, stay outside the
// timed loop.
void BM_CrowdStep(benchmark::State& state) {
    int persons = static_cast<int>(state.range(0));
    JointSolver solver = state.range(1) == 0 ? JointSolver::DriveForce : JointSolver::Constraint;
    state.SetLabel(solver == JointSolver::DriveForce ? "drive force" : "constraint");
    CrowdRig rig(persons, solver);
    for (int i = 0; i < 100; ++i) rig.Step();  // the crowd gets going
    long touching = 0;
    for (auto _ : state) {
        rig.Step();
        touching += rig.Stats().touchingPairs;
    }
    // Inverting the rate gives time per person per step: a 3 ms step with 300 persons reads as 10
    // microseconds.
    state.counters["per_body"] = benchmark::Counter(static_cast<double>(persons),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    // The mean over the timed steps; the lower bound of 1 keeps the division defined.
    state.counters["touching_pairs"] =
        benchmark::Counter(static_cast<double>(touching) / static_cast<double>(std::max<long>(state.iterations(), 1)));
}

BENCHMARK(BM_CrowdStep)->ArgsProduct({{100, 300, 1000}, {0, 1}})->ArgNames({"bodies", "constraint"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd

BENCHMARK_MAIN();
