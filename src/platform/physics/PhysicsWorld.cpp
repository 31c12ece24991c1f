/*
 * Forwards the public physics interface to WorldImpl, which does the stepping and keeps the marks,
 * and finds the world that serves a scene or component.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/Scene.h"

namespace herd {

PhysicsWorld::PhysicsWorld(const Project& project, PhysicsWorldOptions options)
    : impl_(std::make_unique<detail::WorldImpl>(project, options)) {}

// Defined here because destroying the unique_ptr needs the complete WorldImpl, which the header
// only forward-declares.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(Scene& /*scene*/, float dt) { impl_->Step(dt); }

void PhysicsWorld::OnSceneUnloading(Scene& scene) { impl_->DropScene(scene); }

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    const SceneHost* host = scene.Host();
    // Null comes back for a scene without a host, a host without a physics stage, or a stage whose
    // AsWorld is null, so callers must test the result.
    return host && host->physics ? host->physics->AsWorld() : nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Component& component) { return Of(component.GetScene()); }

PhysicsStats PhysicsWorld::Stats() const { return impl_->Stats(); }

void PhysicsWorld::MarkDirty(SceneObject& object) { impl_->MarkDirty(object); }

void PhysicsWorld::MarkChanged(Collider& collider) { impl_->MarkChanged(collider); }

}  // namespace herd
