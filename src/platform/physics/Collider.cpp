/*
 * Keeps a collider's stored fields and the physics world in step without touching the simulation
 * directly. Setters write the field and end in Changed, which marks just this collider; the
 * lifecycle hooks mark the whole object, since the set of its physics parts changed. The bounds
 * queries don't ask the world: they compute from the fields and transform at the time of the call.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/ShapeScale.h"
#include "platform/scene/SceneObject.h"

namespace herd {

Collider::~Collider() = default;

RigidBody* Collider::AttachedRigidBody() const { return Object().GetComponent<RigidBody>(); }

// The centre offset is in the object's own axes, so it is scaled first, then rotated, then moved
// to the object's position. Rotating before an uneven scale would stretch it along the wrong axes.
Bounds Collider::WorldBounds() const {
    const Transform& t = GetTransform();
    glm::vec3 scale = t.LossyScale();
    glm::quat rotation = t.Rotation();
    glm::vec3 middle = t.Position() + rotation * detail::ScaledCenter(center, scale);
    return detail::ShapeBounds(detail::ScaledShape(Shape(), scale), middle, rotation);
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& point) const { return WorldBounds().ClosestPoint(point); }

// Not in the world yet: the world reads every field when the collider enters.
void Collider::Changed() {
    if (!entry_) return;
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    Changed();
}

void Collider::SetCenter(const glm::vec3& offset) {
    center = offset;
    Changed();
}

void Collider::SetMaterial(const PhysicsMaterial& surface) {
    material = surface;
    Changed();
}

void Collider::OnActivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void Collider::OnDeactivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void Collider::OnDestroyed() {
    // With the entry cleared, a later Changed returns early.
    entry_ = nullptr;
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void Collider::OnEnabledChanged() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void Collider::OnLayerChanged() { Changed(); }

}  // namespace herd
