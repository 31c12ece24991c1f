/*
 * Puts a transform at the world origin, unrotated relative to its parent.
 */
#include "core/ResetTransform.h"

#include "platform/scene/Transform.h"

namespace herd {

void ResetTransform(Transform& trans) {
    trans.SetPosition(glm::vec3(0.0f));
    // glm::quat takes w first, so this is the identity.
    trans.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace herd
