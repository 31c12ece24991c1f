#pragma once

#include "platform/physics/Collider.h"

namespace herd {

// A capsule along the object's y axis, centred on `center`.
class CapsuleCollider : public Collider {
public:
    static void DeclareFields(FieldList<CapsuleCollider>& f);

    float radius = 0.5f;
    float height = 2.0f;  // total, caps included; never less than the diameter

    ColliderShape Shape() const override;
};

}  // namespace herd
