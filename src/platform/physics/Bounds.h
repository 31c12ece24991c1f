/*
 * Keeps a box as two opposite corners and derives its centre, size and closest point from them.
 */
#pragma once

#include <glm/glm.hpp>

namespace herd {

// A world axis-aligned box.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    // A point inside the box comes back unchanged.
    glm::vec3 ClosestPoint(const glm::vec3& p) const { return glm::clamp(p, min, max); }
};

}  // namespace herd
