/*
 * Turns a collider's local shape and its object's scale into world sizes, and those into a
 * world-axis box. ShapeBounds applies no scale, so its shape must have been through ScaledShape.
 */
#include "platform/physics/detail/ShapeScale.h"

#include <algorithm>
#include <cmath>

namespace herd::detail {

namespace {
// The floor comes after the product, so a zero scale also gives kMinShapeSize; -2 scaled by 3
// gives 6.
float Size(float value, float scale) { return std::max(std::abs(value) * std::abs(scale), kMinShapeSize); }
}  // namespace

ColliderShape ScaledShape(const ColliderShape& shape, const glm::vec3& scale) {
    ColliderShape out = shape;
    switch (shape.kind) {
        case ColliderShapeKind::Capsule:
            out.radius = Size(shape.radius, std::max(std::abs(scale.x), std::abs(scale.z)));
            // Height includes both caps. Radius 1 with height 1 becomes height 2, which keeps the
            // half segment in ShapeBounds from going negative.
            out.height = std::max(Size(shape.height, scale.y), 2.0f * out.radius);
            break;
        case ColliderShapeKind::Sphere:
            out.radius = Size(shape.radius, std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}));
            break;
        case ColliderShapeKind::Box:
            out.size = {Size(shape.size.x, scale.x), Size(shape.size.y, scale.y), Size(shape.size.z, scale.z)};
            break;
    }
    return out;
}

// Unlike sizes, the centre keeps its sign, so a negative scale mirrors the offset.
glm::vec3 ScaledCenter(const glm::vec3& center, const glm::vec3& scale) { return center * scale; }

Bounds ShapeBounds(const ColliderShape& scaled, const glm::vec3& position, const glm::quat& rotation) {
    glm::vec3 extent(0.0f);
    switch (scaled.kind) {
        case ColliderShapeKind::Sphere:
            extent = glm::vec3(scaled.radius);
            break;
        case ColliderShapeKind::Capsule: {
            glm::vec3 axis = rotation * glm::vec3(0.0f, scaled.height * 0.5f - scaled.radius, 0.0f);
            extent = glm::abs(axis) + glm::vec3(scaled.radius);
            break;
        }
        case ColliderShapeKind::Box: {
            glm::mat3 r = glm::mat3_cast(rotation);
            glm::vec3 half = scaled.size * 0.5f;
            // r[j][i] is local axis j's part along world axis i. A 2-unit cube turned 45 degrees
            // about y reaches 0.707 + 0.707, about 1.414, along x.
            for (int i = 0; i < 3; ++i)
                extent[i] = std::abs(r[0][i]) * half.x + std::abs(r[1][i]) * half.y + std::abs(r[2][i]) * half.z;
            break;
        }
    }
    return {position - extent, position + extent};
}

}  // namespace herd::detail
