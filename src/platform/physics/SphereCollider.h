/*
 * Declares a collider that holds one radius, 0.5 at first, and overrides Shape to describe itself.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace herd {

class SphereCollider : public Collider {
public:
    static void DeclareFields(FieldList<SphereCollider>& f);

    float Radius() const { return radius; }
    void SetRadius(float metres);

    ColliderShape Shape() const override;

private:
    float radius = 0.5f;
};

}  // namespace herd
