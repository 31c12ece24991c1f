#include "platform/physics/CapsuleCollider.h"

namespace herd {

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &CapsuleCollider::radius).Min(0).Add("height", &CapsuleCollider::height).Min(0);
}

ColliderShape CapsuleCollider::Shape() const {
    return {.kind = ColliderShapeKind::Capsule, .radius = radius, .height = height};
}

}  // namespace herd
