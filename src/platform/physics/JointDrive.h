#pragma once

#include <cfloat>
#include <cstdint>
#include <span>

#include "platform/scene/Fields.h"

namespace herd {

// A spring-damper along one world axis pulling a jointed body toward its
// connected body: force = spring x offset + damper x relative velocity, at most
// maximumForce.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = FLT_MAX;
    friend bool operator==(const JointDrive&, const JointDrive&) = default;
};

// Whether a joint lets its body move along a world axis.
enum class JointMotion : std::int32_t { Free = 0, Locked = 1 };

std::span<const EnumName> EnumNames(JointMotion);

// Scene form: {"positionSpring": s, "positionDamper": d, "maximumForce": f}, each key optional.
template <>
struct CustomField<JointDrive> {
    static constexpr const char* name = "JointDrive";
    static CustomFieldParser Parser();
};

}  // namespace herd
