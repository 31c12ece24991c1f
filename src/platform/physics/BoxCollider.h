#pragma once

#include "platform/physics/Collider.h"

namespace herd {

class BoxCollider : public Collider {
public:
    static void DeclareFields(FieldList<BoxCollider>& f) {
        DeclareColliderFields(f);
        f.Add("size", &BoxCollider::size);
    }

    ScaledShape ShapeAt(const glm::vec3& scale) const override;
    std::string FieldProblem() const override;

    glm::vec3 size{1.0f};  // full edge lengths
};

}  // namespace herd
