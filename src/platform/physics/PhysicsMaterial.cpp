#include "platform/physics/PhysicsMaterial.h"

#include <nlohmann/json.hpp>

#include "platform/physics/detail/FieldReading.h"

namespace herd {

CustomFieldParser CustomField<PhysicsMaterial>::Parser() {
    return [](void* member, const nlohmann::json& value, const FieldContext&) -> std::string {
        PhysicsMaterial material;
        detail::ObjectFieldReader read(value, "{\"friction\": f, \"bounciness\": b}");
        read.Number("friction", material.friction, 0.0f, detail::kNoUpperLimit);
        read.Number("bounciness", material.bounciness, 0.0f, 1.0f);
        if (!read.Problem().empty()) return read.Problem();
        *static_cast<PhysicsMaterial*>(member) = material;
        return {};
    };
}

}  // namespace herd
