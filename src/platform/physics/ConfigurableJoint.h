#pragma once

#include <cfloat>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/physics/RigidBody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

enum class JointMotion : std::int32_t { Free = 0, Locked = 1 };
enum class JointAxis { X, Y, Z };

std::span<const EnumName> EnumNames(JointMotion);

// A spring-damper pulling one world axis of the body toward the connected body.
// Scene form: {"positionSpring": k, "positionDamper": c, "maximumForce": f}, each optional.
struct JointDrive {
    float positionSpring = 0.0f;  // newtons per metre
    float positionDamper = 0.0f;  // newtons per metre per second
    float maximumForce = FLT_MAX;
    friend bool operator==(const JointDrive&, const JointDrive&) = default;
};

template <>
struct CustomField<JointDrive> {
    static CustomFieldParser Parser();
    static constexpr const char* name = "JointDrive";
};

// Ties the RigidBody on its own object to `connectedBody`: each axis's drive pulls
// the body's origin toward the connected body's origin; a locked axis keeps the
// body from moving along that world axis. A drive whose force exceeds the break
// force breaks the joint for good; the joint's object then gets OnJointBreak after
// that step. Without a connected body the drives do nothing (locks still hold).
class ConfigurableJoint : public Component {
public:
    static void DeclareFields(FieldList<ConfigurableJoint>& f);

    Handle<RigidBody> connectedBody;
    JointDrive xDrive, yDrive, zDrive;
    float breakForce = std::numeric_limits<float>::infinity();  // newtons

    void SetConnectedBody(RigidBody* body);
    // Spring and damper of all three axes (their force limits stay).
    void SetDrives(float spring, float damper);
    void SetDrive(JointAxis axis, JointDrive drive);
    void SetMotion(JointAxis axis, JointMotion motion);
    void SetBreakForce(float force) { breakForce = force; }
    const JointDrive& Drive(JointAxis axis) const;
    JointMotion Motion(JointAxis axis) const;

    // Null once broken.
    RigidBody* ConnectedBody() const;
    bool IsBroken() const { return broken_; }
    // Breaks the joint now, as an over-force would.
    void Break();

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    friend class detail::WorldImpl;
    // Through SetMotion only: a lock is part of the body's build, re-derived when it changes.
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    bool broken_ = false;
    bool breakReported_ = false;
};

}  // namespace herd
