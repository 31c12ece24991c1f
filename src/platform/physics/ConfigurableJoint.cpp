#include "platform/physics/ConfigurableJoint.h"

#include "platform/physics/PhysicsWorld.h"

namespace herd {

void ConfigurableJoint::DeclareFields(FieldList<ConfigurableJoint>& f) {
    f.Add("connectedBody", &ConfigurableJoint::connectedBody)
        .Add("xDrive", &ConfigurableJoint::xDrive)
        .Add("yDrive", &ConfigurableJoint::yDrive)
        .Add("zDrive", &ConfigurableJoint::zDrive)
        .Add("xMotion", &ConfigurableJoint::xMotion)
        .Add("yMotion", &ConfigurableJoint::yMotion)
        .Add("zMotion", &ConfigurableJoint::zMotion)
        .Add("breakForce", &ConfigurableJoint::breakForce);
}

RigidBody* ConfigurableJoint::ConnectedBody() const { return broken_ ? nullptr : connectedBody.Get(); }

void ConfigurableJoint::SetConnectedBody(RigidBody* body) {
    if (!broken_) connectedBody = HandleOf(body);
}

void ConfigurableJoint::SetDrives(float spring, float damper) {
    for (JointDrive* d : {&xDrive, &yDrive, &zDrive}) {
        d->positionSpring = spring;
        d->positionDamper = damper;
    }
}

void ConfigurableJoint::SetDrive(Axis axis, const JointDrive& drive) {
    (axis == Axis::X ? xDrive : axis == Axis::Y ? yDrive : zDrive) = drive;
}

const JointDrive& ConfigurableJoint::Drive(Axis axis) const {
    return axis == Axis::X ? xDrive : axis == Axis::Y ? yDrive : zDrive;
}

void ConfigurableJoint::SetMotion(Axis axis, JointMotion motion) {
    (axis == Axis::X ? xMotion : axis == Axis::Y ? yMotion : zMotion) = motion;
}

JointMotion ConfigurableJoint::Motion(Axis axis) const {
    return axis == Axis::X ? xMotion : axis == Axis::Y ? yMotion : zMotion;
}

void ConfigurableJoint::OnActivated() {
    if (PhysicsWorld* world = PhysicsWorld::Of(*this)) world->Enlist(*this);
}

}  // namespace herd
