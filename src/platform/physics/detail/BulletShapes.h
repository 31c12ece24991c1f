#pragma once

#include <memory>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/physics/Collider.h"

namespace herd::detail {

// A Bullet shape for a collider shape already in world units (see ScaledShape).
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& scaled);

}  // namespace herd::detail
