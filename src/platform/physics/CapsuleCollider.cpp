#include "platform/physics/CapsuleCollider.h"

namespace herd {

void CapsuleCollider::DeclareFields(FieldList<CapsuleCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &CapsuleCollider::radius).Size().Add("height", &CapsuleCollider::height).Size();
}

ColliderShape CapsuleCollider::Shape() const {
    return {.kind = ColliderShapeKind::Capsule, .radius = radius, .height = height};
}

}  // namespace herd
