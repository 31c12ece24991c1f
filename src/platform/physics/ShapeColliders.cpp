// The three shape colliders: their scaled sizes and field checks.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace herd {

namespace {

// NaN and infinity fail here as well as zero and negative sizes.
bool IsUsableSize(float v) { return std::isfinite(v) && v > 0.0f; }

std::string SizeProblem(const char* field, float v) {
    // Going through JSON gives the number's text; NaN or infinity comes out as null.
    return std::string(field) + " " + nlohmann::json(v).dump() +
           " is not a positive size; the world uses its magnitude, at least 0.0001";
}

// Non-finite input is caught before std::max and becomes the minimum, so infinity shrinks instead
// of giving an endless shape. A negative size keeps its magnitude, -0.5 becoming 0.5.
float AtLeast(float minimum, float v) { return std::isfinite(v) ? std::max(minimum, std::abs(v)) : minimum; }

}  // namespace

ScaledShape CapsuleCollider::ShapeAt(const glm::vec3& scale) const {
    ScaledShape s;
    s.kind = ScaledShape::Kind::Capsule;
    s.radius = AtLeast(kMinimumSize, radius * std::max(std::abs(scale.x), std::abs(scale.z)));
    float half = AtLeast(kMinimumSize, height * std::abs(scale.y)) * 0.5f;
    // Half the straight part between the caps. Radius 0.5 and height 2 at unit scale give 1 - 0.5
    // = 0.5. At scale (1, 1, 3) the radius is 1.5, so 1 - 1.5 is clamped to 0 and the capsule
    // becomes a sphere.
    s.halfSegment = std::max(0.0f, half - s.radius);
    return s;
}

std::string CapsuleCollider::FieldProblem() const {
    if (!IsUsableSize(radius)) return SizeProblem("CapsuleCollider.radius", radius);
    if (!IsUsableSize(height)) return SizeProblem("CapsuleCollider.height", height);
    return {};
}

ScaledShape SphereCollider::ShapeAt(const glm::vec3& scale) const {
    ScaledShape s;
    s.kind = ScaledShape::Kind::Sphere;
    // Signs are dropped so that a mirrored object keeps its size: radius 0.5 at scale (1, -3, 2)
    // gives 1.5.
    float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    s.radius = AtLeast(kMinimumSize, radius * largest);
    return s;
}

std::string SphereCollider::FieldProblem() const {
    return IsUsableSize(radius) ? std::string() : SizeProblem("SphereCollider.radius", radius);
}

ScaledShape BoxCollider::ShapeAt(const glm::vec3& scale) const {
    ScaledShape s;
    s.kind = ScaledShape::Kind::Box;
    glm::vec3 scaled = size * glm::abs(scale);
    // The minimum applies to the full edge before halving, so a flat side ends at half of
    // kMinimumSize.
    s.halfExtents = {AtLeast(kMinimumSize, scaled.x) * 0.5f, AtLeast(kMinimumSize, scaled.y) * 0.5f,
                     AtLeast(kMinimumSize, scaled.z) * 0.5f};
    return s;
}

std::string BoxCollider::FieldProblem() const {
    // Stops at the first bad axis; the message gives its value but not which axis it was.
    for (int axis = 0; axis < 3; ++axis)
        if (!IsUsableSize(size[axis])) return SizeProblem("BoxCollider.size", size[axis]);
    return {};
}

}  // namespace herd
