#pragma once

#include "platform/physics/Collider.h"

namespace herd {

class SphereCollider : public Collider {
public:
    static void DeclareFields(FieldList<SphereCollider>& f) {
        DeclareColliderFields(f);
        f.Add("radius", &SphereCollider::radius);
    }

    // The radius scales with the largest scale of the three axes.
    ScaledShape ShapeAt(const glm::vec3& scale) const override;
    std::string FieldProblem() const override;

    float radius = 0.5f;
};

}  // namespace herd
