/*
 * Stores a body's settings and hands them to the physics world by marking its object dirty, so a
 * changed setting takes effect at the next step and not at the call. Velocity and force take
 * another path: they wait in the pending fields without a mark. The simulated velocity is read
 * through the entry, which may be null.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void RigidBody::DeclareFields(FieldList<RigidBody>& f) {
    f.Add("mass", &RigidBody::mass).Min(0)
        .Add("useGravity", &RigidBody::useGravity)
        .Add("isKinematic", &RigidBody::isKinematic)
        .Add("freezeRotation", &RigidBody::freezeRotation)
        .Add("lockPositionX", &RigidBody::lockPositionX)
        .Add("lockPositionY", &RigidBody::lockPositionY)
        .Add("lockPositionZ", &RigidBody::lockPositionZ)
        .Add("drag", &RigidBody::drag).Min(0);
}

RigidBody::~RigidBody() = default;

// A velocity set since the last step wins over the simulated one, so a caller reads back what it
// just set. With neither a pending value nor an entry the answer is zero.
glm::vec3 RigidBody::Velocity() const {
    if (velocityPending_) return pendingVelocity_;
    return entry_ ? detail::WorldImpl::VelocityOf(*entry_) : glm::vec3(0.0f);
}

// Replaces any earlier pending value, whereas AddForce sums: calls with (1, 0, 0) and then (0, 2,
// 0) leave (0, 2, 0) here but add (1, 2, 0) there.
void RigidBody::SetVelocity(const glm::vec3& velocity) {
    pendingVelocity_ = velocity;
    velocityPending_ = true;
}

// Unlike Collider::Changed this has no entry check, and the mark is made even if the new value
// equals the old one.
void RigidBody::Changed() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void RigidBody::SetMass(float kilograms) {
    mass = kilograms;
    Changed();
}

void RigidBody::SetUseGravity(bool use) {
    useGravity = use;
    Changed();
}

void RigidBody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    Changed();
}

void RigidBody::SetFreezeRotation(bool freeze) {
    freezeRotation = freeze;
    Changed();
}

void RigidBody::SetPositionLocks(bool x, bool y, bool z) {
    lockPositionX = x;
    lockPositionY = y;
    lockPositionZ = z;
    Changed();
}

void RigidBody::SetDrag(float perSecond) {
    drag = perSecond;
    Changed();
}

glm::vec3 RigidBody::Position() const { return GetTransform().Position(); }

void RigidBody::AddForce(const glm::vec3& force) { pendingForce_ += force; }

void RigidBody::OnActivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void RigidBody::OnDeactivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void RigidBody::OnDestroyed() {
    // The world lets go of its entry at its next step; until then nothing here reads it.
    entry_ = nullptr;
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

}  // namespace herd
