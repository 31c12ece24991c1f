/*
 * Gives a collider its box shape; SetSize stores the new extents before it calls Changed, and
 * Shape reads them afresh.
 */
#include "platform/physics/BoxCollider.h"

namespace herd {

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    DeclareColliderFields(f);
    f.Add("size", &BoxCollider::size).Size();
}

void BoxCollider::SetSize(const glm::vec3& extents) {
    size = extents;
    Changed();
}

ColliderShape BoxCollider::Shape() const { return {.kind = ColliderShapeKind::Box, .size = size}; }

}  // namespace herd
