#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

namespace detail {
struct BodyRecord;
class WorldState;
}  // namespace detail

// Makes its object a body the physics world moves (dynamic) or that moves only
// through its transform and pushes others (kinematic). The body's shape is the
// first enabled collider on the same object (a solid one before a trigger);
// without one a dynamic body still falls and a kinematic one only serves as a
// joint's target. The enabled flag is not read: a body takes part while its
// object is active.
class RigidBody : public Component {
public:
    static void DeclareFields(FieldList<RigidBody>& f);
    ~RigidBody() override;

    glm::vec3 Velocity() const;
    // Axes locked on this body (or by a joint on its object) keep no speed.
    void SetVelocity(const glm::vec3& velocity);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool use) { useGravity = use; }
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool kinematic) { isKinematic = kinematic; }
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool freeze) { freezeRotation = freeze; }
    void SetPositionLocks(bool x, bool y, bool z);
    // The body's world position as the physics world last placed it (its
    // transform's position right after the last step); the transform's before the
    // body entered the world.
    glm::vec3 Position() const;
    // Acts during the next physics step, then is used up.
    void AddForce(const glm::vec3& force);

    // A line for the log when a field holds a value the world cannot use; empty otherwise.
    std::string FieldProblem() const;
    // The mass the world uses: `mass`, or 1 when that is not a positive number.
    float UsableMass() const;

    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    bool lockPositionX = false;
    bool lockPositionY = false;
    bool lockPositionZ = false;
    // Slows the body by a factor 1 / (1 + drag x dt) each step.
    float drag = 0.0f;

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

private:
    friend class detail::WorldState;
    detail::BodyRecord* record_ = nullptr;  // set while the body is in a physics world
    std::uint32_t physicsId_ = 0;           // creation order in the world, 0 until it entered one
    glm::vec3 pendingVelocity_{0.0f};
    bool hasPendingVelocity_ = false;
    glm::vec3 pendingForce_{0.0f};
};

}  // namespace herd
