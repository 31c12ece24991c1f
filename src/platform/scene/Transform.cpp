#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkWorldDirty(/*turned=*/false);
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkWorldDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkScaleChanged();
    MarkWorldDirty();
}

void Transform::CopyLocalPlacement(const Transform& from) {
    localPosition_ = from.localPosition_;
    localRotation_ = from.localRotation_;
    localScale_ = from.localScale_;
    MarkScaleChanged();
    MarkWorldDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
    if (worldDirty_) {
        // translate * rotate * scale written out: the same values without two matrix products.
        glm::mat4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = glm::vec4(localPosition_, 1.0f);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        Rotation();
        worldDirty_ = false;
    }
    return world_;
}

const glm::mat4& Transform::WorldToLocal() const {
    if (inverseVersion_ != worldVersion_) {
        inverseWorld_ = glm::inverse(LocalToWorld());
        inverseVersion_ = worldVersion_;
    }
    return inverseWorld_;
}

// A stale matrix is not rebuilt for the position alone: the parent's matrix times
// the local position is the column the full product would hold, bit for bit,
// and far cheaper for the many children of a moving parent read once per frame.
glm::vec3 Transform::Position() const {
    if (!worldDirty_) return glm::vec3(world_[3]);
    if (!parent_) return localPosition_;
    // Summed in the order of glm's matrix product (its matrix-vector product pairs the terms).
    const glm::mat4& m = parent_->LocalToWorld();
    const glm::vec3& p = localPosition_;
    return glm::vec3(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3] * 1.0f);
}

// Kept apart from the matrix: a facing read after the parent moved needs no matrix.
glm::quat Transform::Rotation() const {
    if (rotationDirty_) {
        worldRotation_ = parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& worldPosition) {
    if (parent_)
        localPosition_ = glm::vec3(parent_->WorldToLocal() * glm::vec4(worldPosition, 1.0f));
    else
        localPosition_ = worldPosition;
    MarkWorldDirty(/*turned=*/false);
}

void Transform::SetRotation(const glm::quat& worldRotation) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * worldRotation : worldRotation);
    MarkWorldDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& worldPosition, const glm::quat& worldRotation) {
    SetRotation(worldRotation);
    SetPosition(worldPosition);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::SetForward(const glm::vec3& direction) {
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(LookRotation(direction));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    // From the back: a child asks as it is made (a pool's thousandth copy), when it is last.
    const auto& siblings = parent_->children_;
    auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    return it == siblings.rend() ? static_cast<int>(siblings.size()) : static_cast<int>(siblings.rend() - it) - 1;
}

bool Transform::IsDescendantOf(const Transform& other) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPlacement) {
    if (parent == parent_) return true;
    if (parent && (parent == this || parent->IsDescendantOf(*this))) return false;
    if (!owner_.IsAlive()) return false;
    if (parent && (!parent->owner_.IsAlive() || &parent->owner_.GetScene() != &owner_.GetScene())) return false;
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = LossyScale();
    Transform* oldParent = parent_;
    Detach();
    AttachTo(parent);
    if (keepWorldPlacement) {
        localScale_ = parent ? worldScale / parent->LossyScale() : worldScale;
        SetRotation(worldRotation);
        SetPosition(worldPosition);
    }
    MarkScaleChanged();
    MarkWorldDirty();
    owner_.GetScene().OnParentChanged(owner_, oldParent);
    return true;
}

// A move leaves the world rotations below as they were: a crowd that runs does not
// make each of its persons' facings be worked out anew.
void Transform::MarkWorldDirty(bool turned) {
    worldDirty_ = true;
    rotationDirty_ = rotationDirty_ || turned;
    ++worldVersion_;
    for (Transform* child : children_) child->MarkWorldDirty(turned);
}

void Transform::MarkScaleChanged() {
    ++scaleVersion_;
    for (Transform* child : children_) child->MarkScaleChanged();
}

void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // A child is listed once. Searched from the front: a pool hands out its objects in the
    // order it made them, so each leaves from the front of a list of thousands.
    if (auto it = std::find(siblings.begin(), siblings.end(), this); it != siblings.end()) siblings.erase(it);
    parent_ = nullptr;
}

void Transform::AttachTo(Transform* parent, int index) {
    parent_ = parent;
    if (!parent) return;
    auto& siblings = parent->children_;
    if (index < 0 || index > static_cast<int>(siblings.size()))
        siblings.push_back(this);
    else
        siblings.insert(siblings.begin() + index, this);
}

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& q) {
    // Inverse of y * x * z: read the matrix entries of that product.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return glm::degrees(glm::vec3(x, y, z));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 u = up;
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    glm::vec3 r = glm::normalize(glm::cross(u, f));
    glm::vec3 realUp = glm::cross(f, r);
    glm::mat3 basis(r, realUp, f);  // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(basis));
}

}  // namespace herd
