#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Bounds.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class RigidBody;

namespace detail {
struct ColliderRecord;
class WorldState;
}  // namespace detail

// A collider's shape with the object's scale applied, in its object's axes.
struct ScaledShape {
    enum class Kind { Sphere, Capsule, Box };
    Kind kind = Kind::Sphere;
    float radius = 0.0f;              // sphere and capsule
    float halfSegment = 0.0f;         // capsule: half the length of the straight part, along y
    glm::vec3 halfExtents{0.0f};      // box
    friend bool operator==(const ScaledShape&, const ScaledShape&) = default;
};

// Base of the collider shapes. A collider on an object with a RigidBody shapes
// that body; any other collider is fixed where its transform puts it. A collider
// below a body's object does not join that body's shape: it follows its own
// transform, and reports the body as its AttachedRigidBody. A disabled collider,
// or one on an inactive object, is not in the world.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool trigger) { isTrigger = trigger; }
    // The RigidBody on this object, else on the nearest ancestor that has one; null for none.
    RigidBody* AttachedRigidBody() const;
    // The world axis-aligned box around the collider at its transform's placement.
    Bounds WorldBounds() const;
    // The point of WorldBounds() nearest to `point` (the point itself when inside).
    glm::vec3 ClosestPointOnBounds(const glm::vec3& point) const;

    // The shape at a world scale; sizes below a tenth of a millimetre are raised to it.
    virtual ScaledShape ShapeAt(const glm::vec3& scale) const = 0;
    // A line for the log when a size field is not a positive number; empty otherwise.
    virtual std::string FieldProblem() const = 0;

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // in the object's own axes, scaled with it
    PhysicsMaterial material;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

protected:
    void OnEnabledChanged() override;

    // Every shape declares the base fields through this, then its own.
    template <class T>
    static void DeclareColliderFields(FieldList<T>& f) {
        f.template Add<bool>("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
            .template Add<glm::vec3>("center", static_cast<glm::vec3 T::*>(&Collider::center))
            .template Add<PhysicsMaterial>("material", static_cast<PhysicsMaterial T::*>(&Collider::material));
    }

    static constexpr float kMinimumSize = 1e-4f;

private:
    friend class detail::WorldState;
    detail::ColliderRecord* record_ = nullptr;  // set while the collider is in a physics world
    std::uint32_t physicsId_ = 0;               // creation order in the world, 0 until it entered one
};

// World box of a scaled shape at a world centre and rotation.
Bounds BoundsOf(const ScaledShape& shape, const glm::vec3& worldCenter, const glm::quat& rotation);

}  // namespace herd
