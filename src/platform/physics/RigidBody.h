#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

namespace detail {
struct BodyEntry;
class WorldImpl;
}  // namespace detail

// A body the physics world moves (dynamic) or that follows its transform
// (kinematic). It takes its shape from the first enabled collider on its own
// object; without one it is a point mass (or, kinematic, a pure anchor for joints).
// Setter changes reach the world at its next step.
class RigidBody : public Component {
public:
    static void DeclareFields(FieldList<RigidBody>& f);
    ~RigidBody() override;

    // The body's velocity after the last step, or the one set since (an anchor's,
    // a kinematic body without a collider, as of the last step a joint read it).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Kilograms; values below 1e-4 count as 1e-4.
    float Mass() const { return mass; }
    void SetMass(float kilograms);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool kinematic);
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool freeze);
    // Locks are world axes.
    glm::bvec3 PositionLocks() const { return {lockPositionX, lockPositionY, lockPositionZ}; }
    void SetPositionLocks(bool x, bool y, bool z);
    // Linear damping per second, 0 = none.
    float Drag() const { return drag; }
    void SetDrag(float perSecond);
    // The object's world position (for a dynamic body, where the last step left it).
    glm::vec3 Position() const;
    // Adds a force (newtons) for the next step only.
    void AddForce(const glm::vec3& force);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    friend class detail::WorldImpl;
    // Fields change through the setters only, so the world re-derives a body when
    // one changed rather than comparing every body's settings every step.
    void Changed();

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    bool lockPositionX = false;
    bool lockPositionY = false;
    bool lockPositionZ = false;
    float drag = 0.0f;
    detail::BodyEntry* entry_ = nullptr;
    glm::vec3 pendingVelocity_{0.0f};
    bool velocityPending_ = false;
    glm::vec3 pendingForce_{0.0f};
};

}  // namespace herd
