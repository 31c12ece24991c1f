#include "platform/physics/detail/WorldState.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Project.h"
#include "platform/scene/Transform.h"

namespace herd::detail {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    // Parts of one body never meet each other.
    if (a->getUserIndex() != 0 && a->getUserIndex() == b->getUserIndex()) return false;
    int flags = a->getUserIndex2() | b->getUserIndex2();
    // Static against static never matters; solid pairs need a dynamic body to report or respond.
    return (flags & kHasBody) && (flags & (kDynamic | kTrigger));
}

BodySettings BodySettings::Of(const RigidBody& b) {
    BodySettings s;
    // Raw values, so a change shows; NaN would never compare equal.
    s.mass = std::isnan(b.mass) ? 0.0f : b.mass;
    s.drag = std::isnan(b.drag) ? 0.0f : b.drag;
    s.useGravity = b.useGravity;
    s.isKinematic = b.isKinematic;
    s.freezeRotation = b.freezeRotation;
    s.locks = {b.lockPositionX, b.lockPositionY, b.lockPositionZ};
    return s;
}

glm::vec3 BodyRecord::LinearVelocity() const {
    if (settings.isKinematic || !rigid) return kinematicVelocity;
    return ToGlm(rigid->getLinearVelocity());
}

WorldState::WorldState(const Project& project, PhysicsWorld::Options options)
    : project_(project),
      options_(options),
      fixedStep_(project.FixedStep()),
      dispatcher_(&collisionConfig_),
      world_(&dispatcher_, &broadphase_, &solver_, &collisionConfig_) {
    world_.setGravity(ToBt(project.Gravity()));
    world_.getPairCache()->setOverlapFilterCallback(&pairFilter_);
    // A running crowd moves every proxy every step; finding all pairs once per
    // step is cheaper than a tree query for each moved proxy.
    broadphase_.m_deferedcollide = true;
}

WorldState::~WorldState() {
    for (auto& joint : joints_) DropJointConstraint(*joint);
    for (auto& body : bodies_) DropBody(*body);
    for (auto& collider : colliders_) DropCollider(*collider);
    for (auto& joint : joints_)
        if (joint->handle.IsAlive()) joint->component->inWorld_ = false;
}

void WorldState::SetPendingVelocity(RigidBody& body, const glm::vec3& v) {
    BodyRecord* record = body.record_;
    if (record && record->rigid && record->IsDynamic()) {
        glm::vec3 free = glm::vec3(glm::not_(record->appliedLocks));
        record->rigid->setLinearVelocity(ToBt(v * free));
        body.hasPendingVelocity_ = false;
        return;
    }
    body.pendingVelocity_ = v;
    body.hasPendingVelocity_ = true;
}

void WorldState::Step(float dt) {
    Sync();
    UpdateKinematicVelocities(dt);
    ApplyJoints(dt);
    ApplyLocks();
    ApplyPendingMotion();
    // Exactly one step of dt: a zero sub-step count makes Bullet take the given step as it is.
    world_.stepSimulation(dt, 0);
    aabbsStale_ = true;
    PullDynamicBodies();
    CollectConstraintBreaks();
    CollectEvents();
    DeliverEvents();
}

void WorldState::UpdateKinematicVelocities(float dt) {
    for (auto& up : bodies_) {
        BodyRecord& r = *up;
        r.wantedLocks = r.settings.locks;
        if (r.IsDynamic()) continue;
        r.kinematicVelocity = dt > 0.0f ? (r.position - r.lastStepPosition) / dt : glm::vec3(0.0f);
        r.lastStepPosition = r.position;
    }
}

void WorldState::ApplyLocks() {
    for (auto& up : bodies_) {
        BodyRecord& r = *up;
        if (!r.rigid || !r.IsDynamic() || r.wantedLocks == r.appliedLocks) continue;
        r.appliedLocks = r.wantedLocks;
        glm::vec3 free = glm::vec3(glm::not_(r.appliedLocks));
        r.rigid->setLinearFactor(ToBt(free));
        // Bullet scales new motion by the factor but keeps the speed a body already has.
        r.rigid->setLinearVelocity(r.rigid->getLinearVelocity() * ToBt(free));
    }
}

void WorldState::ApplyPendingMotion() {
    for (auto& up : bodies_) {
        BodyRecord& r = *up;
        RigidBody& b = *r.component;
        if (b.pendingForce_ == glm::vec3(0.0f)) continue;
        if (r.rigid && r.IsDynamic()) r.rigid->applyCentralForce(ToBt(b.pendingForce_));
        b.pendingForce_ = glm::vec3(0.0f);
    }
}

void WorldState::PullDynamicBodies() {
    for (auto& up : bodies_) {
        BodyRecord& r = *up;
        if (!r.rigid || !r.IsDynamic()) continue;
        const btTransform& placed = r.rigid->getWorldTransform();
        Transform& t = r.object->GetTransform();
        if (r.settings.freezeRotation) {
            // The rotation cannot have changed; writing it back would only add rounding.
            r.position = ToGlm(placed.getOrigin()) - t.Rotation() * r.centreOffset;
            t.SetPosition(r.position);
        } else {
            glm::quat rotation = glm::normalize(ToGlm(placed.getRotation()));
            r.position = ToGlm(placed.getOrigin()) - rotation * r.centreOffset;
            t.SetPositionAndRotation(r.position, rotation);
        }
        r.syncedVersion = t.WorldVersion();
    }
}

}  // namespace herd::detail
