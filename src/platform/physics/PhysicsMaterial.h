#pragma once

#include "platform/scene/Fields.h"

namespace herd {

// A collider's surface. A contact uses the average of the two surfaces' values.
// Scene form: {"friction": f, "bounciness": b}, either key optional.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 = no bounce, 1 = keeps all speed
    friend bool operator==(const PhysicsMaterial&, const PhysicsMaterial&) = default;
};

template <>
struct CustomField<PhysicsMaterial> {
    static CustomFieldParser Parser();
    static constexpr const char* name = "PhysicsMaterial";
};

}  // namespace herd
