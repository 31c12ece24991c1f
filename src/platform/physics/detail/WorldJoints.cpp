// Configurable joints: a drive force per axis before the step (the default), or
// Bullet's generic spring constraint (kept to compare the two).

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/WorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace herd::detail {

namespace {

constexpr JointAxis kAxes[] = {JointAxis::X, JointAxis::Y, JointAxis::Z};

// Where the body's object is now: Bullet's placement for dynamic bodies, the
// transform as pushed this step for kinematic ones.
glm::vec3 OriginOf(const BodyEntry& entry) {
    // A kinematic body may never have been given a Bullet object, so this has to return before
    // entry.body is dereferenced.
    if (!entry.Dynamic()) return entry.lastOrigin;
    const btTransform& placement = entry.body->getWorldTransform();
    // Under freezeRotation the last pushed rotation is used, the same one PullDynamicBodies
    // applies when it writes the position back.
    glm::quat rotation = entry.built.freezeRotation ? entry.rotation : ToGlm(placement.getRotation());
    // Bullet places the body at its collider's centre, so the turned offset is taken off:
    // unrotated, a placement at y = 5 with an offset of y = 1 gives an origin at y = 4.
    return ToGlm(placement.getOrigin()) - rotation * entry.offset;
}

template <class Hook>
void CallOnObject(Component& sender, Hook hook) {
    // Handles are gathered before any hook runs, because a hook may add or destroy components
    // while the list is walked; each one is resolved again just before its call.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : sender.Object().Components()) receivers.push_back(HandleOf(*c));
    for (const Handle<Component>& receiver : receivers)
        if (Component* c = receiver.Get(); c && c->IsActive()) hook(*c);
}

}  // namespace

void WorldImpl::ApplyJoints(float dt) {
    for (auto& entry : joints_) {
        ConfigurableJoint* joint = entry->joint.Get();
        if (!joint || !joint->IsActive()) continue;
        if (joint->broken_) {
            DropConstraint(*entry);
            // Reached when broken_ was set without going through BreakJoint, which sets both
            // flags; the second flag keeps the break from being queued again on later steps.
            if (!joint->breakReported_) BreakJoint(*joint);
            continue;
        }
        if (options_.joints == JointSolver::Constraint)
            UpdateConstraint(*entry, *joint, dt);
        else
            ApplyDriveForce(*entry, *joint, dt);
    }
}

// The spring-damper force evaluated at the end of the step rather than its start
// (a backward-Euler drive): the same pull as k*e + c*v on slow drives, but it
// cannot overshoot into instability for stiff springs on light bodies.
void WorldImpl::ApplyDriveForce(JointEntry& entry, ConfigurableJoint& joint, float dt) {
    BodyEntry* body = entry.owner->body;
    RigidBody* connectedBody = joint.connectedBody.Get();
    BodyEntry* connected = connectedBody ? connectedBody->entry_ : nullptr;
    if (!body || !connected || body == connected || !body->Dynamic() || !body->inWorld) return;
    // Anchors are left out of the RefreshBodies walk, so this must come before OriginOf and
    // VelocityOf read the entry.
    if (connected->Anchor()) RefreshAnchor(*connected, dt);

    glm::vec3 error = OriginOf(*connected) - OriginOf(*body);
    glm::vec3 relativeVelocity = VelocityOf(*connected) - VelocityOf(*body);
    float mass = body->built.mass;
    // Two dynamic bodies respond like one of their reduced mass: 3 and 6 give 2. A kinematic
    // partner does not yield, so the body's own mass stands.
    if (connected->Dynamic()) mass = mass * connected->built.mass / (mass + connected->built.mass);
    glm::vec3 force(0.0f);
    for (int i = 0; i < 3; ++i) {
        // The linear factor already holds this body on a locked axis, but a force here would still
        // count towards the break and push the connected body.
        if (body->built.locks[i]) continue;
        const JointDrive& drive = joint.Drive(kAxes[i]);
        float spring = std::max(drive.positionSpring, 0.0f);
        float damping = spring * dt + std::max(drive.positionDamper, 0.0f);
        float limit = std::max(drive.maximumForce, 0.0f);
        // With spring 10000, no damper, mass 1, dt 0.02 and an error of 1 at rest, damping is 200
        // and f = 10000 / 5 = 2000. That moves the body 0.8 in the step, short of the target,
        // where the plain spring force would move it 4.
        float f = (spring * error[i] + damping * relativeVelocity[i]) / (1.0f + damping * dt / mass);
        force[i] = std::clamp(f, -limit, limit);
    }
    // The clamped force is tested, so drive limits of 10 on each axis cap the length near 17.3 and
    // a breakForce of 20 is not reached. On a break nothing is applied.
    if (glm::length(force) > joint.breakForce) {
        BreakJoint(joint);
        return;
    }
    body->body->applyCentralForce(ToBt(force));
    if (connected->Dynamic() && connected->inWorld) connected->body->applyCentralForce(ToBt(-force));
}

void WorldImpl::UpdateConstraint(JointEntry& entry, ConfigurableJoint& joint, float dt) {
    BodyEntry* body = entry.owner->body;
    RigidBody* connectedBody = joint.connectedBody.Get();
    BodyEntry* connected = connectedBody ? connectedBody->entry_ : nullptr;
    // Unlike the drive force, a constraint needs both bodies in Bullet's world, kinematic ones
    // included.
    if (!body || !connected || body == connected || !body->inWorld || !connected->inWorld) {
        DropConstraint(entry);
        return;
    }
    if (!entry.constraint || entry.boundA != body || entry.boundB != connected) {
        DropConstraint(entry);
        // Frames at both objects' origins, so the springs rest when the origins meet.
        btTransform frameA(btQuaternion::getIdentity(), ToBt(-body->offset));
        btTransform frameB(btQuaternion::getIdentity(), ToBt(-connected->offset));
        entry.constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(*body->body, *connected->body, frameA, frameB);
        btGeneric6DofSpring2Constraint& c = *entry.constraint;
        // Lower above upper leaves an axis free; locks are motion factors, as with the drive force.
        c.setLinearLowerLimit(btVector3(1, 1, 1));
        c.setLinearUpperLimit(btVector3(0, 0, 0));
        c.setAngularLowerLimit(btVector3(1, 1, 1));
        c.setAngularUpperLimit(btVector3(0, 0, 0));
        // Passing false lets the two joined bodies go on colliding with each other.
        world_.addConstraint(&c, false);
        ++constraintCount_;
        entry.boundA = body;
        entry.boundB = connected;
        // The -1 marks make the comparisons below see a difference, so a new constraint receives
        // its drives and break threshold.
        entry.builtBreakForce = -1.0f;
        for (JointDrive& d : entry.builtDrives) d.positionSpring = -1.0f;
    }
    btGeneric6DofSpring2Constraint& c = *entry.constraint;
    for (int i = 0; i < 3; ++i) {
        JointDrive drive = joint.Drive(kAxes[i]);
        if (body->built.locks[i]) drive = JointDrive{0.0f, 0.0f, drive.maximumForce};
        if (drive == entry.builtDrives[i]) continue;
        c.enableSpring(i, drive.positionSpring > 0.0f || drive.positionDamper > 0.0f);
        c.setStiffness(i, drive.positionSpring);
        c.setDamping(i, drive.positionDamper);
        c.setEquilibriumPoint(i, 0.0f);
        entry.builtDrives[i] = drive;
    }
    if (joint.breakForce != entry.builtBreakForce) {
        // Bullet compares an impulse, so the force is multiplied by the step: 500 at dt 0.02
        // becomes 10.
        c.setBreakingImpulseThreshold(std::isfinite(joint.breakForce) ? joint.breakForce * dt : SIMD_INFINITY);
        entry.builtBreakForce = joint.breakForce;
    }
}

void WorldImpl::DropConstraint(JointEntry& entry) {
    if (entry.constraint) {
        // The world holds a raw pointer to the constraint, so it is removed there before the reset
        // frees it.
        world_.removeConstraint(entry.constraint.get());
        --constraintCount_;
    }
    entry.constraint.reset();
    entry.boundA = nullptr;
    entry.boundB = nullptr;
}

void WorldImpl::CollectBrokenConstraints() {
    for (auto& entry : joints_) {
        // Bullet disables a constraint whose impulse passes its threshold, which is how a break is
        // recognised here.
        if (!entry->constraint || entry->constraint->isEnabled()) continue;
        DropConstraint(*entry);
        if (ConfigurableJoint* joint = entry->joint.Get()) BreakJoint(*joint);
    }
}

void WorldImpl::BreakJoint(ConfigurableJoint& joint) {
    joint.broken_ = true;
    joint.breakReported_ = true;
    MarkDirty(joint.Object());  // its locks no longer hold the body
    // Only queued here, so OnJointBreak hooks run from DeliverJointBreaks and not in the middle of
    // a walk over joints_.
    brokenJoints_.push_back(HandleOf(joint));
}

void WorldImpl::DeliverJointBreaks() {
    std::vector<Handle<ConfigurableJoint>> broken;
    // Swapping first means a break queued by a hook lands in the emptied member list and waits for
    // the next delivery, leaving this loop's vector untouched.
    broken.swap(brokenJoints_);
    for (const Handle<ConfigurableJoint>& handle : broken) {
        ConfigurableJoint* joint = handle.Get();
        if (!joint || !joint->IsActive()) continue;
        CallOnObject(*joint, [&](Component& c) {
            if (joint->IsAlive()) c.OnJointBreak(*joint);
        });
    }
}

}  // namespace herd::detail
