#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/detail/WorldState.h"
#include "platform/runtime/Project.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Component.h"

namespace herd {

PhysicsWorld::PhysicsWorld(const Project& project, Options options)
    : project_(project), state_(std::make_unique<detail::WorldState>(project, options)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(Scene& /*scene*/, float dt) { state_->Step(dt); }

void PhysicsWorld::OnSceneUnloading(Scene& scene) { state_->DropScene(scene); }

PhysicsWorld* PhysicsWorld::Of(const Component& component) {
    Runtime* runtime = component.GetRuntime();
    return runtime ? dynamic_cast<PhysicsWorld*>(runtime->Physics()) : nullptr;
}

void PhysicsWorld::MarkChanged(SceneObject& object) { state_->MarkChanged(object); }

void PhysicsWorld::Enlist(ConfigurableJoint& joint) { state_->Enlist(joint); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask, TriggerHits triggers) {
    bool hitTriggers = triggers == TriggerHits::ProjectDefault ? project_.RaysHitTriggers() : triggers == TriggerHits::Hit;
    return state_->Raycast(origin, direction, maxDistance, mask, hitTriggers);
}

}  // namespace herd
