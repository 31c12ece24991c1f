#pragma once

#include "platform/physics/Collider.h"

namespace herd {

// A box in the object's own axes, centred on `center`.
class BoxCollider : public Collider {
public:
    static void DeclareFields(FieldList<BoxCollider>& f);

    glm::vec3 size{1.0f};

    ColliderShape Shape() const override;
};

}  // namespace herd
