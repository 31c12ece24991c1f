/*
 * Answers a ray query by finding the scene's physics world, settling whether triggers count, and
 * passing the ray on to the world's implementation.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/data/Project.h"
#include "platform/scene/Scene.h"

namespace herd {

std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, LayerMask mask, TriggerHits triggers) {
    PhysicsWorld* world = PhysicsWorld::Of(scene);
    if (!world) return std::nullopt;
    // An explicit Hit or Ignore overrides the project; its setting is read only for
    // ProjectDefault.
    bool hitTriggers = triggers == TriggerHits::Hit ||
                       (triggers == TriggerHits::ProjectDefault && scene.GetProject().RaysHitTriggers());
    return world->Impl().Raycast(origin, direction, maxDistance, mask, hitTriggers);
}

}  // namespace herd
