// Configurable joints: a drive is a spring-damper force applied before each
// step; a locked axis is a linear factor of 0 on the body. The constraint form
// (Bullet's 6-DOF spring constraint) is kept to compare the two.
#include <algorithm>
#include <cmath>

#include "platform/physics/detail/WorldState.h"

namespace herd::detail {

namespace {

glm::bvec3 LockedAxes(const ConfigurableJoint& joint) {
    return {joint.xMotion == JointMotion::Locked, joint.yMotion == JointMotion::Locked,
            joint.zMotion == JointMotion::Locked};
}

// The force of a spring k and damper c over one step h on a body of mass m that
// is `offset` away from its target and `closing` slower than it. Solved for the
// placement and speed at the end of the step, so no spring or damper makes the
// step overshoot and grow, however stiff.
float DriveForce(float k, float c, float m, float h, float offset, float closing) {
    return (k * offset + (c + h * k) * closing) / (1.0f + h * c / m + h * h * k / m);
}

}  // namespace

void WorldState::ApplyJoints(float dt) {
    for (auto& up : joints_) {
        JointRecord& j = *up;
        ConfigurableJoint& joint = *j.component;
        if (joint.broken_) continue;
        RigidBody* own = j.ownBody.Get();
        if (!own || !own->record_) {
            own = joint.Object().GetComponent<RigidBody>();
            j.ownBody = HandleOf(own);
        }
        BodyRecord* body = own ? own->record_ : nullptr;
        if (!body) continue;
        glm::bvec3 locked = LockedAxes(joint);
        for (int axis = 0; axis < 3; ++axis) body->wantedLocks[axis] = body->wantedLocks[axis] || locked[axis];
        RigidBody* connected = joint.connectedBody.Get();
        BodyRecord* target = connected ? connected->record_ : nullptr;
        if (!target || target == body) {
            DropJointConstraint(j);
            continue;
        }
        if (options_.joints == PhysicsWorld::JointSolver::DriveForces)
            ApplyDrive(j, *body, *target, dt);
        else
            UpdateConstraint(j, *body, *target, dt);
    }
}

void WorldState::ApplyDrive(JointRecord& j, BodyRecord& body, BodyRecord& target, float dt) {
    if (!body.rigid || !body.IsDynamic()) return;
    const ConfigurableJoint& joint = *j.component;
    const JointDrive* drives[3] = {&joint.xDrive, &joint.yDrive, &joint.zDrive};
    bool pullsTarget = target.rigid && target.IsDynamic();
    float mass = body.component->UsableMass();
    if (pullsTarget) mass = mass * target.component->UsableMass() / (mass + target.component->UsableMass());
    glm::vec3 offset = target.position - body.position;
    glm::vec3 closing = target.LinearVelocity() - body.LinearVelocity();
    glm::vec3 force(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const JointDrive& d = *drives[axis];
        if (body.wantedLocks[axis] || (d.positionSpring <= 0.0f && d.positionDamper <= 0.0f)) continue;
        float f = DriveForce(d.positionSpring, d.positionDamper, mass, dt, offset[axis], closing[axis]);
        force[axis] = std::clamp(f, -d.maximumForce, d.maximumForce);
    }
    if (glm::length(force) > joint.breakForce) {
        Break(j);
        return;
    }
    body.rigid->applyCentralForce(ToBt(force));
    if (pullsTarget) target.rigid->applyCentralForce(ToBt(-force));
}

void WorldState::UpdateConstraint(JointRecord& j, BodyRecord& body, BodyRecord& target, float dt) {
    btRigidBody* a = body.rigid.get();
    btRigidBody* b = target.rigid.get();
    if (j.constraint && (j.constrainedA != a || j.constrainedB != b)) DropJointConstraint(j);
    if (!a || !b || j.constraint) return;
    const ConfigurableJoint& joint = *j.component;
    // Frames at the two objects' origins, so the springs' rest is origin on origin.
    btTransform frameA = btTransform::getIdentity();
    frameA.setOrigin(ToBt(-body.centreOffset));
    btTransform frameB = btTransform::getIdentity();
    frameB.setOrigin(ToBt(-target.centreOffset));
    auto constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, frameA, frameB);
    // Lower above upper leaves an axis free; locks are linear factors here too.
    constraint->setLinearLowerLimit(btVector3(1.0f, 1.0f, 1.0f));
    constraint->setLinearUpperLimit(btVector3(-1.0f, -1.0f, -1.0f));
    constraint->setAngularLowerLimit(btVector3(1.0f, 1.0f, 1.0f));
    constraint->setAngularUpperLimit(btVector3(-1.0f, -1.0f, -1.0f));
    const JointDrive* drives[3] = {&joint.xDrive, &joint.yDrive, &joint.zDrive};
    for (int axis = 0; axis < 3; ++axis) {
        const JointDrive& d = *drives[axis];
        if (d.positionSpring <= 0.0f && d.positionDamper <= 0.0f) continue;
        constraint->enableSpring(axis, true);
        constraint->setStiffness(axis, d.positionSpring);
        constraint->setDamping(axis, d.positionDamper);
        constraint->setEquilibriumPoint(axis, 0.0f);
    }
    if (std::isfinite(joint.breakForce)) constraint->setBreakingImpulseThreshold(joint.breakForce * dt);
    world_.addConstraint(constraint.get(), true);
    j.constraint = std::move(constraint);
    j.constrainedA = a;
    j.constrainedB = b;
}

void WorldState::CollectConstraintBreaks() {
    for (auto& up : joints_)
        if (up->constraint && !up->constraint->isEnabled()) Break(*up);
}

void WorldState::Break(JointRecord& j) {
    j.component->broken_ = true;
    DropJointConstraint(j);
    breaks_.push_back(j.handle);
}

void WorldState::DropJointConstraint(JointRecord& j) {
    if (!j.constraint) return;
    world_.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.constrainedA = j.constrainedB = nullptr;
}

}  // namespace herd::detail
