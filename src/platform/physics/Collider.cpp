#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"

namespace herd {

Collider::~Collider() = default;

RigidBody* Collider::AttachedRigidBody() const { return Object().GetComponentInParent<RigidBody>(); }

Bounds Collider::WorldBounds() const {
    const Transform& t = GetTransform();
    return BoundsOf(ShapeAt(t.LossyScale()), t.TransformPoint(center), t.Rotation());
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& point) const { return WorldBounds().ClosestPoint(point); }

void Collider::OnActivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

void Collider::OnDeactivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

void Collider::OnDestroyed() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

void Collider::OnEnabledChanged() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

Bounds BoundsOf(const ScaledShape& shape, const glm::vec3& worldCenter, const glm::quat& rotation) {
    glm::vec3 extent(0.0f);
    switch (shape.kind) {
        case ScaledShape::Kind::Sphere:
            extent = glm::vec3(shape.radius);
            break;
        case ScaledShape::Kind::Capsule:
            extent = glm::abs(rotation * glm::vec3(0.0f, shape.halfSegment, 0.0f)) + glm::vec3(shape.radius);
            break;
        case ScaledShape::Kind::Box: {
            glm::mat3 r = glm::mat3_cast(rotation);
            for (int axis = 0; axis < 3; ++axis) extent += glm::abs(r[axis]) * shape.halfExtents[axis];
            break;
        }
    }
    return {worldCenter - extent, worldCenter + extent};
}

}  // namespace herd
