#pragma once

#include <limits>

#include "platform/physics/JointDrive.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

namespace detail {
class WorldState;
}

// Ties the RigidBody on its own object to a connected body: per world axis a
// drive pulls the body's origin toward the connected body's origin, and a locked
// axis keeps the body where it was along that axis. When the drive's force goes
// over breakForce the joint breaks for good: it stops acting (drives and locks),
// ConnectedBody() is null and the object's components get OnJointBreak.
class ConfigurableJoint : public Component {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    static void DeclareFields(FieldList<ConfigurableJoint>& f);

    // Null once broken or when the connected body is gone.
    RigidBody* ConnectedBody() const;
    void SetConnectedBody(RigidBody* body);
    // The same spring and damper on all three axes.
    void SetDrives(float spring, float damper);
    void SetDrive(Axis axis, const JointDrive& drive);
    const JointDrive& Drive(Axis axis) const;
    void SetMotion(Axis axis, JointMotion motion);
    JointMotion Motion(Axis axis) const;
    void SetBreakForce(float force) { breakForce = force; }
    bool IsBroken() const { return broken_; }

    Handle<RigidBody> connectedBody;
    JointDrive xDrive, yDrive, zDrive;
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    float breakForce = std::numeric_limits<float>::infinity();

    void OnActivated() override;

private:
    friend class detail::WorldState;
    bool broken_ = false;
    bool inWorld_ = false;
};

}  // namespace herd
