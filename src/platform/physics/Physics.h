#pragma once

#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Fields.h"

namespace herd {

class Collider;
class RigidBody;
class Scene;
class SceneObject;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    RigidBody* rigidbody = nullptr;  // the collider's body, or null
};

// Whether a ray test reports triggers; ProjectDefault reads project.json's
// physics.raysHitTriggers.
enum class TriggerHits { ProjectDefault, Hit, Ignore };

// The closest collider along the ray on a layer of `mask`. A ray that starts
// inside a collider does not report that collider. Rays see the colliders that
// were in the world at the last physics step, where that step left them, less
// those disabled, deactivated or destroyed since. Nothing for a zero direction or
// a scene without a physics world.
std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  LayerMask mask = LayerMask{0xFFFFFFFFu},
                                  TriggerHits triggers = TriggerHits::ProjectDefault);

}  // namespace herd
