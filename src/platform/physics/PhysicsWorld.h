#pragma once

#include <memory>

#include "platform/physics/PhysicsStage.h"

namespace herd {

class Collider;
class Component;
class Project;
class Scene;
class SceneObject;

namespace detail {
class WorldImpl;
}

// How configurable joints are solved. DriveForce applies each drive as a
// spring-damper force before the step (locks are world-axis motion factors);
// Constraint uses the physics library's generic spring constraint, kept to
// compare the two.
enum class JointSolver { DriveForce, Constraint };

struct PhysicsWorldOptions {
    JointSolver joints = JointSolver::DriveForce;
};

// What the world holds, for measurements and diagnostics.
struct PhysicsStats {
    int bodies = 0;
    int colliders = 0;
    int joints = 0;
    int touchingPairs = 0;     // solid pairs in contact at the last step
    int overlappingPairs = 0;  // trigger pairs overlapping at the last step
};

// The physics world of a runtime: bodies, colliders and joints of the current
// scene. One Step: bring in what changed since the last step (components that
// came or went, fields, layers, moved transforms), apply joint drives, step once,
// write dynamic bodies back into their transforms, then deliver the step's
// trigger entries, collision begins and joint breaks in a stable order.
class PhysicsWorld : public PhysicsStage {
public:
    explicit PhysicsWorld(const Project& project, PhysicsWorldOptions options = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(Scene& scene, float dt) override;
    void OnSceneUnloading(Scene& scene) override;
    PhysicsWorld* AsWorld() override { return this; }

    // The world of the scene's runtime, or null.
    static PhysicsWorld* Of(const Scene& scene);
    static PhysicsWorld* Of(const Component& component);

    // The physics parts of `object` changed (a component came, went, was enabled
    // or disabled); the world re-reads them at its next step.
    void MarkDirty(SceneObject& object);
    // A collider in the world changed a field, or its object's layer changed: the
    // world rebuilds it at its next step, without re-reading the object's parts.
    void MarkChanged(Collider& collider);

    PhysicsStats Stats() const;

    detail::WorldImpl& Impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace herd
