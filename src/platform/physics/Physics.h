#pragma once

#include <cmath>
#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Fields.h"

namespace herd {

class Scene;
class SceneObject;
class Collider;
class RigidBody;

inline constexpr LayerMask AllLayers{0xFFFFFFFFu};

// The closest collider a ray met.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, facing the ray's origin side
    float distance = 0.0f;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;   // the collider's object
    RigidBody* rigidbody = nullptr;  // the collider's attached body, or null
};

// Whether a ray test meets triggers; ProjectDefault reads project.json's physics.raysHitTriggers.
enum class TriggerHits { ProjectDefault, Hit, Ignore };

// The closest collider on a layer of `mask` along the ray, within maxDistance
// (unlimited by default). A ray that starts inside a collider does not report
// that collider. Nothing for a zero direction or a scene without a physics world.
// The world first takes in the changes made since the last step (except while
// physics events are being delivered, when it stands as the step left it).
std::optional<RaycastHit> Raycast(Scene& scene, const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance = INFINITY, LayerMask mask = AllLayers,
                                  TriggerHits triggers = TriggerHits::ProjectDefault);

}  // namespace herd
