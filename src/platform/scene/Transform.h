#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace herd {

class SceneObject;

// Placement of a scene object: local position, rotation and scale under an
// optional parent, with the world placement derived and cached.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Owner() const { return owner_; }

    const glm::vec3& LocalPosition() const { return localPosition_; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    // Takes another transform's local placement bit for bit (a rotation set through
    // SetLocalRotation is normalised once more, which may move its last bits).
    void CopyLocalPlacement(const Transform& from);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // World scale assuming no shear, as the product of the local scales.
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& worldPosition);
    void SetRotation(const glm::quat& worldRotation);
    void SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation);

    const glm::mat4& LocalToWorld() const;
    // The inverse of LocalToWorld, kept until the world placement changes: the
    // children of one parent set their world positions through it.
    const glm::mat4& WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 Forward() const;  // world +z of this object
    glm::vec3 Right() const;    // world +x
    glm::vec3 Up() const;       // world +y
    // Turns the object so its forward axis points along `direction` (y up); a zero vector changes nothing.
    void SetForward(const glm::vec3& direction);

    Transform* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Null when the index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int SiblingIndex() const;
    bool IsDescendantOf(const Transform& other) const;

    // Re-parents; keepWorldPlacement keeps the world placement (the local one is
    // recomputed), otherwise the local values stay and the world placement moves.
    // A null parent makes the object a scene root. Refuses to create a cycle.
    bool SetParent(Transform* parent, bool keepWorldPlacement = true);

    // Grows whenever the world placement may have changed (also through a parent).
    std::uint64_t WorldVersion() const { return worldVersion_; }
    // Grows whenever LossyScale may have changed (a scale set here or above, a new
    // parent): colliders follow the scale without re-reading it at every move.
    std::uint64_t ScaleVersion() const { return scaleVersion_; }

private:
    friend class Scene;
    // `turned`: the world rotation may have changed too, not only the position.
    void MarkWorldDirty(bool turned = true);
    void MarkScaleChanged();
    void Detach();
    void AttachTo(Transform* parent, int index = -1);

    SceneObject& owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldDirty_ = true;
    mutable bool rotationDirty_ = true;
    std::uint64_t worldVersion_ = 1;
    std::uint64_t scaleVersion_ = 1;
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable std::uint64_t inverseVersion_ = 0;  // the world version inverseWorld_ belongs to
};

// Euler angles in degrees, applied about z, then x, then y (the scene files' convention).
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 EulerDegreesFromQuat(const glm::quat& q);
// Rotation whose +z points along `forward` with +y as close to `up` as possible.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

}  // namespace herd
