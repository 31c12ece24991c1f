#pragma once

#include "platform/physics/Collider.h"

namespace herd {

// A box in the object's own axes, centred on `center`.
class BoxCollider : public Collider {
public:
    static void DeclareFields(FieldList<BoxCollider>& f);

    const glm::vec3& Size() const { return size; }
    void SetSize(const glm::vec3& extents);

    ColliderShape Shape() const override;

private:
    glm::vec3 size{1.0f};
};

}  // namespace herd
