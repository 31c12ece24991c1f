#include "platform/physics/RigidBody.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/WorldState.h"
#include "platform/scene/SceneObject.h"

namespace herd {

using detail::WorldState;

void RigidBody::DeclareFields(FieldList<RigidBody>& f) {
    f.Add("mass", &RigidBody::mass)
        .Add("useGravity", &RigidBody::useGravity)
        .Add("isKinematic", &RigidBody::isKinematic)
        .Add("freezeRotation", &RigidBody::freezeRotation)
        .Add("lockPositionX", &RigidBody::lockPositionX)
        .Add("lockPositionY", &RigidBody::lockPositionY)
        .Add("lockPositionZ", &RigidBody::lockPositionZ)
        .Add("drag", &RigidBody::drag);
}

RigidBody::~RigidBody() = default;

glm::vec3 RigidBody::Velocity() const {
    if (const detail::BodyRecord* record = WorldState::RecordOf(*this)) return record->LinearVelocity();
    return hasPendingVelocity_ ? pendingVelocity_ : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) { WorldState::SetPendingVelocity(*this, velocity); }

void RigidBody::SetPositionLocks(bool x, bool y, bool z) {
    lockPositionX = x;
    lockPositionY = y;
    lockPositionZ = z;
}

glm::vec3 RigidBody::Position() const {
    if (const detail::BodyRecord* record = WorldState::RecordOf(*this)) return record->position;
    return GetTransform().Position();
}

void RigidBody::AddForce(const glm::vec3& force) { WorldState::AddPendingForce(*this, force); }

std::string RigidBody::FieldProblem() const {
    if (!std::isfinite(mass) || mass <= 0.0f)
        return "RigidBody.mass " + nlohmann::json(mass).dump() + " is not a positive mass; the body uses 1";
    if (!std::isfinite(drag) || drag < 0.0f)
        return "RigidBody.drag " + nlohmann::json(drag).dump() + " is negative; the body uses 0";
    return {};
}

float RigidBody::UsableMass() const { return std::isfinite(mass) && mass > 0.0f ? mass : 1.0f; }

void RigidBody::OnActivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

void RigidBody::OnDeactivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

void RigidBody::OnDestroyed() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkChanged(Object());
}

}  // namespace herd
