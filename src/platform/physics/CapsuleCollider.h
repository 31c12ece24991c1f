#pragma once

#include "platform/physics/Collider.h"

namespace herd {

// A capsule along the object's y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    static void DeclareFields(FieldList<CapsuleCollider>& f) {
        DeclareColliderFields(f);
        f.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height);
    }

    // The radius scales with the larger of the x and z scales, the height with y.
    ScaledShape ShapeAt(const glm::vec3& scale) const override;
    std::string FieldProblem() const override;

    float radius = 0.5f;
    float height = 2.0f;
};

}  // namespace herd
