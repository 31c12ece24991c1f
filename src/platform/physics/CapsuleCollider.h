#pragma once

#include "platform/physics/Collider.h"

namespace herd {

// A capsule along the object's y axis, centred on `center`.
class CapsuleCollider : public Collider {
public:
    static void DeclareFields(FieldList<CapsuleCollider>& f);

    float Radius() const { return radius; }
    void SetRadius(float metres);
    // Total, caps included; never less than the diameter.
    float Height() const { return height; }
    void SetHeight(float metres);

    ColliderShape Shape() const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
};

}  // namespace herd
