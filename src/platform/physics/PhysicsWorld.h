#pragma once

#include <memory>
#include <optional>

#include <glm/glm.hpp>

#include "platform/physics/Physics.h"
#include "platform/runtime/PhysicsStage.h"

namespace herd {

class Component;
class ConfigurableJoint;
class Project;
class SceneObject;

namespace detail {
class WorldState;
}

// The physics stage of the frame loop, on Bullet. Each fixed step: take in
// membership and placement changes, drive joints, step Bullet once, write dynamic
// bodies back to their transforms, then deliver the step's joint breaks, trigger
// entries and collision begins in the order of the colliders' creation.
class PhysicsWorld : public PhysicsStage {
public:
    // How joint drives reach Bullet. Drive forces are what the game uses;
    // constraints exist to compare the two in the step benchmark.
    enum class JointSolver { DriveForces, Constraints };
    struct Options {
        JointSolver joints = JointSolver::DriveForces;
    };

    explicit PhysicsWorld(const Project& project) : PhysicsWorld(project, Options{}) {}
    PhysicsWorld(const Project& project, Options options);
    ~PhysicsWorld() override;

    void Step(Scene& scene, float dt) override;
    void OnSceneUnloading(Scene& scene) override;

    // The world of the component's runtime, or null.
    static PhysicsWorld* Of(const Component& component);

    // The object's bodies and colliders are read again before the next step or ray.
    void MarkChanged(SceneObject& object);
    void Enlist(ConfigurableJoint& joint);

    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask, TriggerHits triggers);

private:
    const Project& project_;
    std::unique_ptr<detail::WorldState> state_;
};

}  // namespace herd
