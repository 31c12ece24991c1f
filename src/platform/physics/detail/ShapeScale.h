#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"

namespace herd::detail {

// Smallest size a shape is built with: zero or negative sizes in scene data
// would make shapes the physics library cannot handle.
constexpr float kMinShapeSize = 1e-4f;

// The shape in world units: sizes taken as magnitudes, scaled by the object's
// world scale as Collider.h describes, capsules at least as tall as they are wide.
ColliderShape ScaledShape(const ColliderShape& shape, const glm::vec3& scale);
glm::vec3 ScaledCenter(const glm::vec3& center, const glm::vec3& scale);
// World box of an already scaled shape centred at `position`, turned by `rotation`.
Bounds ShapeBounds(const ColliderShape& scaled, const glm::vec3& position, const glm::quat& rotation);

}  // namespace herd::detail
