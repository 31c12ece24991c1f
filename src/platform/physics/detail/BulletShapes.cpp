#include "platform/physics/detail/BulletShapes.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace herd::detail {

namespace {
// Bullet keeps a box's margin inside its extents; a margin wider than a thin box
// would turn it inside out.
constexpr float kBoxMargin = 0.04f;
}  // namespace

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& scaled) {
    switch (scaled.kind) {
        case ColliderShapeKind::Capsule:
            // Bullet's capsule height is the cylinder between the caps.
            return std::make_unique<btCapsuleShape>(scaled.radius, std::max(scaled.height - 2.0f * scaled.radius, 0.0f));
        case ColliderShapeKind::Sphere:
            return std::make_unique<btSphereShape>(scaled.radius);
        case ColliderShapeKind::Box: {
            btVector3 half(scaled.size.x * 0.5f, scaled.size.y * 0.5f, scaled.size.z * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            float smallest = std::min({half.x(), half.y(), half.z()});
            box->setMargin(std::min(kBoxMargin, 0.25f * smallest));
            return box;
        }
    }
    return std::make_unique<btSphereShape>(scaled.radius);
}

}  // namespace herd::detail
