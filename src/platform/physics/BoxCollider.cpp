#include "platform/physics/BoxCollider.h"

namespace herd {

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    DeclareColliderFields(f);
    f.Add("size", &BoxCollider::size).Size();
}

ColliderShape BoxCollider::Shape() const { return {.kind = ColliderShapeKind::Box, .size = size}; }

}  // namespace herd
