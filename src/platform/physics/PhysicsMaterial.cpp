/*
 * Turns a JSON object into a surface's friction and bounciness. The returned function edits a copy
 * of the material and writes it back only after every key was read, so a failure leaves the member
 * untouched.
 */
#include "platform/physics/PhysicsMaterial.h"

#include "platform/physics/detail/FieldText.h"
#include "platform/log/QuotedText.h"

namespace herd {

CustomFieldParser CustomField<PhysicsMaterial>::Parser() {
    return [](void* member, const nlohmann::json& value, const FieldContext&) -> std::string {
        if (!value.is_object()) return "expected {\"friction\": f, \"bounciness\": b}, got " + detail::QuoteValue(value);
        // Keys left out keep the value already there (a template's, or the default).
        PhysicsMaterial material = *static_cast<PhysicsMaterial*>(member);
        for (auto& [key, v] : value.items()) {
            std::string problem;
            if (key == "friction")
                problem = detail::ReadAmount(v, "friction", false, material.friction);
            else if (key == "bounciness")
                problem = detail::ReadAmount(v, "bounciness", true, material.bounciness);
            else
                problem = "unknown key " + QuoteText(key) + " of a physics material (friction, bounciness)";
            // The first failing key ends the parse with its message; an empty string means
            // success. {"friction": 0.3} over friction 0.6 and bounciness 0.5 ends as 0.3 and 0.5.
            if (!problem.empty()) return problem;
        }
        *static_cast<PhysicsMaterial*>(member) = material;
        return {};
    };
}

}  // namespace herd
