#pragma once

#include "platform/physics/Collider.h"

namespace herd {

class SphereCollider : public Collider {
public:
    static void DeclareFields(FieldList<SphereCollider>& f);

    float radius = 0.5f;

    ColliderShape Shape() const override;
};

}  // namespace herd
