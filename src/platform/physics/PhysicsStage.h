#pragma once

namespace herd {

class PhysicsWorld;
class Scene;

// The physics world as the frame loop sees it: one fixed step pushes changed
// placements in, steps, pulls dynamic placements back and delivers the step's
// trigger and collision events.
class PhysicsStage {
public:
    virtual ~PhysicsStage() = default;
    virtual void Step(Scene& scene, float dt) = 0;
    // The scene is about to go; drop everything that belongs to it.
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    // The stage as the platform's world, or null. Components ask on every hook and
    // setter: a cast there costs more than the mark it delivers.
    virtual PhysicsWorld* AsWorld() { return nullptr; }
};

}  // namespace herd
