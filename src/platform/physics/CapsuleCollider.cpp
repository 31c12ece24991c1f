#include "platform/physics/CapsuleCollider.h"

namespace herd {

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height);
}

ColliderShape CapsuleCollider::Shape() const {
    return {.kind = ColliderShapeKind::Capsule, .radius = radius, .height = height};
}

}  // namespace herd
