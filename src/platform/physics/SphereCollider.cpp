/*
 * Declares the sphere's radius after the fields shared by colliders, and reports radius changes to
 * the physics world through Changed.
 */
#include "platform/physics/SphereCollider.h"

namespace herd {

void SphereCollider::DeclareFields(FieldList<SphereCollider>& f) {
    DeclareColliderFields(f);
    f.Add("radius", &SphereCollider::radius).Size();
}

void SphereCollider::SetRadius(float metres) {
    radius = metres;
    Changed();
}

ColliderShape SphereCollider::Shape() const { return {.kind = ColliderShapeKind::Sphere, .radius = radius}; }

}  // namespace herd
