#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

namespace herd {

std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, LayerMask mask, TriggerHits triggers) {
    Runtime* runtime = scene.GetRuntime();
    auto* world = runtime ? dynamic_cast<PhysicsWorld*>(runtime->Physics()) : nullptr;
    if (!world) return std::nullopt;
    return world->Raycast(origin, direction, maxDistance, mask, triggers);
}

}  // namespace herd
