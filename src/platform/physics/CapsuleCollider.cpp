/*
 * Gives a collider its capsule shape from a radius and a height; each setter stores its value
 * before calling Changed, and Shape builds a new description from both.
 */
#include "platform/physics/CapsuleCollider.h"

namespace herd {

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &CapsuleCollider::radius).Size().Add("height", &CapsuleCollider::height).Size();
}

void CapsuleCollider::SetRadius(float metres) {
    radius = metres;
    Changed();
}

void CapsuleCollider::SetHeight(float metres) {
    height = metres;
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    return {.kind = ColliderShapeKind::Capsule, .radius = radius, .height = height};
}

}  // namespace herd
