#pragma once

#include "platform/scene/Fields.h"

namespace herd {

// How a collider's surface meets others. Bullet multiplies the values of the
// two surfaces in contact.
struct PhysicsMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;  // 0 keeps nothing of the approach speed, 1 keeps all of it
    friend bool operator==(const PhysicsMaterial&, const PhysicsMaterial&) = default;
};

// Scene form: {"friction": f, "bounciness": b}, either key optional.
template <>
struct CustomField<PhysicsMaterial> {
    static constexpr const char* name = "PhysicsMaterial";
    static CustomFieldParser Parser();
};

}  // namespace herd
