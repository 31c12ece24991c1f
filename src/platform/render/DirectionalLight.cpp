/*
 * Turns the object's forward axis into a unit light direction.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/scene/Transform.h"

namespace herd {

glm::vec3 DirectionalLight::Direction() const { return glm::normalize(GetTransform().Forward()); }

}  // namespace herd
