/*
 * Holds a joint's settings and tells the physics world when they alter how the body is built.
 * Motions and the broken state go through methods that mark the object dirty, while drives and the
 * connected body are plain writes with no mark. Activation, deactivation and destruction mark the
 * object as well. Break is one-way: no method here clears the broken flag, and ConnectedBody
 * answers null from then on.
 */
#include "platform/physics/ConfigurableJoint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/FieldText.h"
#include "platform/scene/SceneObject.h"
#include "platform/log/QuotedText.h"

namespace herd {

namespace {
constexpr EnumName kMotions[] = {{"Free", 0}, {"Locked", 1}};
}  // namespace

// The argument's value is ignored; its type alone picks this overload. The span views a constant
// table with static storage, so it may be kept.
std::span<const EnumName> EnumNames(JointMotion) { return kMotions; }

CustomFieldParser CustomField<JointDrive>::Parser() {
    return [](void* member, const nlohmann::json& value, const FieldContext&) -> std::string {
        if (!value.is_object())
            return "expected {\"positionSpring\": k, \"positionDamper\": c, \"maximumForce\": f}, got " +
                   detail::QuoteValue(value);
        // Reading into a copy that starts from the member's current values preserves keys that are
        // left out: {"positionSpring": 50} over a damper of 5 leaves the damper at 5. It also
        // means that a bad later key cannot leave the member half written.
        JointDrive drive = *static_cast<JointDrive*>(member);
        for (auto& [key, v] : value.items()) {
            std::string problem;
            if (key == "positionSpring")
                problem = detail::ReadAmount(v, "positionSpring", false, drive.positionSpring);
            else if (key == "positionDamper")
                problem = detail::ReadAmount(v, "positionDamper", false, drive.positionDamper);
            else if (key == "maximumForce")
                problem = detail::ReadAmount(v, "maximumForce", false, drive.maximumForce);
            else
                problem = "unknown key " + QuoteText(key) + " of a joint drive (positionSpring, positionDamper, maximumForce)";
            if (!problem.empty()) return problem;
        }
        *static_cast<JointDrive*>(member) = drive;
        return {};
    };
}

void ConfigurableJoint::DeclareFields(FieldList<ConfigurableJoint>& f) {
    f.Add("connectedBody", &ConfigurableJoint::connectedBody)
        .Add("xDrive", &ConfigurableJoint::xDrive)
        .Add("yDrive", &ConfigurableJoint::yDrive)
        .Add("zDrive", &ConfigurableJoint::zDrive)
        .Add("xMotion", &ConfigurableJoint::xMotion)
        .Add("yMotion", &ConfigurableJoint::yMotion)
        .Add("zMotion", &ConfigurableJoint::zMotion)
        .Add("breakForce", &ConfigurableJoint::breakForce).Min(0);
}

void ConfigurableJoint::SetConnectedBody(RigidBody* body) { connectedBody = HandleOf(body); }

void ConfigurableJoint::SetDrives(float spring, float damper) {
    for (JointDrive* drive : {&xDrive, &yDrive, &zDrive}) {
        drive->positionSpring = spring;
        drive->positionDamper = damper;
    }
}

void ConfigurableJoint::SetDrive(JointAxis axis, JointDrive drive) {
    switch (axis) {
        case JointAxis::X: xDrive = drive; break;
        case JointAxis::Y: yDrive = drive; break;
        case JointAxis::Z: zDrive = drive; break;
    }
}

void ConfigurableJoint::SetMotion(JointAxis axis, JointMotion motion) {
    switch (axis) {
        case JointAxis::X: xMotion = motion; break;
        case JointAxis::Y: yMotion = motion; break;
        case JointAxis::Z: zMotion = motion; break;
    }
    // A lock is part of the body's build: the world re-derives it at its next step.
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

// Returns a reference into this joint, so it shows later SetDrive calls and must not outlive the
// component.
const JointDrive& ConfigurableJoint::Drive(JointAxis axis) const {
    return axis == JointAxis::X ? xDrive : axis == JointAxis::Y ? yDrive : zDrive;
}

JointMotion ConfigurableJoint::Motion(JointAxis axis) const {
    return axis == JointAxis::X ? xMotion : axis == JointAxis::Y ? yMotion : zMotion;
}

// The handle itself is kept after a break; only the answer changes to null.
RigidBody* ConfigurableJoint::ConnectedBody() const { return broken_ ? nullptr : connectedBody.Get(); }

void ConfigurableJoint::Break() {
    // A second call does nothing: it neither resets breakReported_ nor marks the object again, so
    // a break already reported is not queued once more.
    if (broken_) return;
    broken_ = true;
    breakReported_ = false;  // reported after the next step
    // Its locks no longer hold the body.
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void ConfigurableJoint::OnActivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void ConfigurableJoint::OnDeactivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

void ConfigurableJoint::OnDestroyed() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->MarkDirty(Object());
}

}  // namespace herd
