#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/Bounds.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class RigidBody;

namespace detail {
struct ColliderEntry;
class WorldImpl;
}  // namespace detail

enum class ColliderShapeKind { Capsule, Sphere, Box };

// A collider's shape in its object's own units, before the object's scale.
struct ColliderShape {
    ColliderShapeKind kind = ColliderShapeKind::Sphere;
    float radius = 0.0f;          // capsule, sphere
    float height = 0.0f;          // capsule, caps included
    glm::vec3 size{0.0f};         // box
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// Base of the collider shapes. A collider is in the physics world while it is
// enabled and its object is active in the hierarchy. The setters may be used at
// any time; the world picks changes up at its next step.
//
// Scale: sizes follow the object's world scale. A box takes each axis's scale; a
// sphere the largest of the three; a capsule (along the object's y axis) its
// height from y and its radius from the larger of x and z. `center` is scaled too.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger);
    // Offset from the object's origin, in its own axes.
    const glm::vec3& Center() const { return center; }
    void SetCenter(const glm::vec3& offset);
    const PhysicsMaterial& Material() const { return material; }
    void SetMaterial(const PhysicsMaterial& surface);
    // The RigidBody on this collider's own object, or null (a static collider).
    RigidBody* AttachedRigidBody() const;
    // Of the collider's current world box (from its fields and transform now).
    glm::vec3 ClosestPointOnBounds(const glm::vec3& point) const;
    Bounds WorldBounds() const;

    virtual ColliderShape Shape() const = 0;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

protected:
    void OnEnabledChanged() override;
    void OnLayerChanged() override;
    // Fields change through the setters only, so the world rebuilds a collider when
    // one changed rather than comparing every collider's fields every step.
    void Changed();

    // The fields every collider type declares, for its DeclareFields.
    template <class T>
    static void DeclareColliderFields(FieldList<T>& f) {
        f.Add("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
            .Add("center", static_cast<glm::vec3 T::*>(&Collider::center))
            .Add("material", static_cast<PhysicsMaterial T::*>(&Collider::material));
    }

private:
    friend class detail::WorldImpl;

    bool isTrigger = false;
    glm::vec3 center{0.0f};
    PhysicsMaterial material;
    detail::ColliderEntry* entry_ = nullptr;
    std::uint32_t physicsId_ = 0;  // creation order in the world, orders events
};

}  // namespace herd
