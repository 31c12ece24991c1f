// One physics step of a running crowd: capsule persons, each tied by a
// configurable joint (spring 10, damper 1, y locked) to a kinematic slot that is
// a child of a formation object moving along z. Persons sit 0.6 m apart (with a
// jitter of up to 4 cm) or 0.7 m apart: the first argument after the count is
// the spacing in centimetres. At 0.6 m neighbours touch and push (about 1,900
// live contacts at 1,000 persons); at 0.7 m they run close without touching.
// The last argument picks how joints reach Bullet: 0 drive forces (what the game
// uses), 1 Bullet's 6-DOF spring constraints.
#include <cmath>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/GameHost.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/Random.h"

namespace herd {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 4.0f;  // m/s along z

class CrowdScene {
public:
    CrowdScene(int persons, float spacing, PhysicsWorld::JointSolver joints) : spacing_(spacing) {
        std::string error;
        project_ = std::make_unique<Project>(*Project::Load(DefaultAssetsDir() / "project.json", error));
        RegisterAllComponents(registry_);
        runtime_ = std::make_unique<Runtime>(*project_, settings_, registry_);
        auto world = std::make_unique<PhysicsWorld>(*project_, PhysicsWorld::Options{joints});
        world_ = world.get();
        runtime_->SetPhysics(std::move(world));
        Build(persons);
    }

    void Step() {
        z_ += kSpeed * kStep;
        formation_->GetTransform().SetPosition({0, 0, z_});
        world_->Step(runtime_->CurrentScene(), kStep);
    }

private:
    void Build(int persons) {
        Scene& scene = runtime_->CurrentScene();
        formation_ = &scene.CreateObject("Formation");
        const char* layers[] = {"Crowd", "CrowdHollow", "EnemyCrowd"};
        int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(persons))));
        Random random(7);
        for (int i = 0; i < persons; ++i) {
            glm::vec3 place((i % columns - columns / 2) * spacing_ + random.Range(-0.04f, 0.04f), 0.0f,
                            (i / columns) * spacing_ + random.Range(-0.04f, 0.04f));
            SceneObject& slot = scene.CreateObject("Slot" + std::to_string(i), formation_);
            slot.GetTransform().SetLocalPosition(place);
            RigidBody& slotBody = slot.AddComponent<RigidBody>();
            slotBody.SetKinematic(true);

            SceneObject& person = scene.CreateObject("Person" + std::to_string(i));
            person.SetLayer(std::string_view(layers[i % 3]));
            person.GetTransform().SetPosition(place);
            RigidBody& body = person.AddComponent<RigidBody>();
            body.SetUseGravity(false);
            body.SetFreezeRotation(true);
            auto& capsule = person.AddComponent<CapsuleCollider>();
            capsule.radius = 0.3f;
            capsule.height = 1.5f;
            capsule.center = {0, 0.8f, 0};
            auto& joint = person.AddComponent<ConfigurableJoint>();
            joint.SetConnectedBody(&slotBody);
            joint.SetDrives(10.0f, 1.0f);
            joint.SetMotion(ConfigurableJoint::Axis::Y, JointMotion::Locked);
        }
    }

    std::unique_ptr<Project> project_;
    SettingsStore settings_;
    ComponentRegistry registry_;
    std::unique_ptr<Runtime> runtime_;
    PhysicsWorld* world_ = nullptr;
    SceneObject* formation_ = nullptr;
    float spacing_;
    float z_ = 0.0f;
};

void BM_PhysicsStep(benchmark::State& state) {
    int persons = static_cast<int>(state.range(0));
    float spacing = static_cast<float>(state.range(1)) / 100.0f;
    auto joints = state.range(2) ? PhysicsWorld::JointSolver::Constraints : PhysicsWorld::JointSolver::DriveForces;
    CrowdScene crowd(persons, spacing, joints);
    for (int i = 0; i < 100; ++i) crowd.Step();  // 2 s: the crowd is running and pressed together
    for (auto _ : state) crowd.Step();
    // Seconds per body per step, printed with an SI prefix (u = microseconds).
    state.counters["per_body"] =
        benchmark::Counter(persons, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PhysicsStep)
    ->ArgsProduct({{100, 300, 1000}, {60, 70}, {0, 1}})
    ->ArgNames({"bodies", "spacing_cm", "constraints"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd

BENCHMARK_MAIN();
