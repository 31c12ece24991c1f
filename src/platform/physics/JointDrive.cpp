/*
 * Reads a joint drive from its JSON form and supplies the text names of the joint motions. The
 * values go into a local drive first, and the member is assigned only if the reader has no problem
 * to report.
 */
#include "platform/physics/JointDrive.h"

#include <array>

#include <nlohmann/json.hpp>

#include "platform/physics/detail/FieldReading.h"

namespace herd {

std::span<const EnumName> EnumNames(JointMotion) {
    static constexpr std::array<EnumName, 2> names{{{"Free", 0}, {"Locked", 1}}};
    return names;
}

CustomFieldParser CustomField<JointDrive>::Parser() {
    return [](void* member, const nlohmann::json& value, const FieldContext&) -> std::string {
        // Starts from the struct's defaults, not from the member's current values, so
        // {"positionSpring": 50} ends with damper 0 and limit FLT_MAX.
        JointDrive drive;
        detail::ObjectFieldReader read(value,
                                       "{\"positionSpring\": s, \"positionDamper\": d, \"maximumForce\": f}");
        read.Number("positionSpring", drive.positionSpring, 0.0f, detail::kNoUpperLimit);
        read.Number("positionDamper", drive.positionDamper, 0.0f, detail::kNoUpperLimit);
        read.Number("maximumForce", drive.maximumForce, 0.0f, detail::kNoUpperLimit);
        if (!read.Problem().empty()) return read.Problem();
        *static_cast<JointDrive*>(member) = drive;
        return {};
    };
}

}  // namespace herd
